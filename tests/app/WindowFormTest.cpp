// The main window's form as the user sees it: every placed control with its
// text, tool tip and range, the image buttons and headers the window adds,
// and the fixed window size that follows the open panels.
#include "AppTestSupport.h"
#include "ActionButton.h"
#include "ImageExpand.h"
#include "MainWindow.h"
#include "nivelAudio.h"
#include "ui_guiApp.h"

#include <QAbstractButton>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class WindowFormTest : public ::testing::Test {
protected:
    void SetUp() override { window = &ui.open(); }

    template <typename T = QWidget>
    T* find(const char* name)
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    apptest::WindowUnderTest ui;
    MainWindow* window = nullptr;
};

struct Placed {
    const char* name;
    QRect geometry;
    const char* text;     // nullptr: not checked
    const char* toolTip;  // nullptr: not checked
};

QString textOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return QString();
}

// Scale labels are placed under the handle at their value, from the style's
// groove (tests/app/KeyboardAndScalesTest.cpp): only their row is fixed.
constexpr int kFromTheGroove = -1;

TEST_F(WindowFormTest, ParameterPanelControlsSitWhereTheyBelongWithTheirTexts)
{
    // A first run starts with the defaults: delay 40, pitch 0, volume 50.
    const Placed placed[] = {
        {"delayLabel", {2, 12, 81, 20}, "Atraso", nullptr},
        {"delaySlider", {80, 10, 301, 26}, nullptr, "Ajustar atraso"},
        {"delayValEdit", {410, 12, 61, 21}, "40 ms", "Atraso actual"},
        {"minDelay", {kFromTheGroove, 40, 31, 16}, "40", nullptr},
        {"midDelay", {kFromTheGroove, 40, 31, 16}, "120", nullptr},
        {"maxDelay", {kFromTheGroove, 40, 31, 16}, "200", nullptr},
        {"pitchLabel", {0, 62, 81, 20}, "Pitch", nullptr},
        {"pitchSlider", {80, 60, 301, 26}, nullptr, "Modificar tonalidade"},
        {"pitchValEdit", {410, 62, 61, 21}, "0 %", "Pitch actual"},
        {"frameLeftScale", {93, 80, 138, 4}, nullptr, nullptr},
        {"frameRightScale", {230, 80, 138, 4}, nullptr, nullptr},
        {"minPitch", {kFromTheGroove, 90, 31, 16}, "-100", nullptr},
        {"midPitchL", {kFromTheGroove, 90, 31, 16}, "-50", nullptr},
        {"midPitch", {kFromTheGroove, 90, 31, 16}, "0", nullptr},
        {"midPitchR", {kFromTheGroove, 90, 31, 16}, "50", nullptr},
        {"maxPitch", {kFromTheGroove, 90, 31, 16}, "100", nullptr},
        {"volumeLabel", {0, 112, 81, 20}, "Volume", nullptr},
        {"volumeSlider", {80, 110, 301, 26}, nullptr, "Ajustar volume"},
        {"volumeValEdit", {410, 112, 61, 21}, "50 %", "Volume actual"},
        {"frameVScale", {93, 130, 275, 4}, nullptr, nullptr},
        {"minVol", {kFromTheGroove, 140, 31, 16}, "0", nullptr},
        {"midVol", {kFromTheGroove, 140, 31, 16}, "50", nullptr},
        {"maxVol", {kFromTheGroove, 140, 31, 16}, "100", nullptr},
        {"playBtnFrame", {20, 166, 81, 24}, nullptr, nullptr},
        {"stopBtnFrame", {100, 166, 81, 24}, nullptr, nullptr},
        {"bypassCheckBox", {191, 167, 111, 23}, "Bypass do áudio", nullptr},
        {"tpitchBtn", {310, 160, 171, 16}, "Processamento no tempo", nullptr},
        {"fpitchBtn", {310, 179, 171, 16}, "Processamento na frequência", nullptr},
        {"fileLabel", {20, 10, 82, 21}, "Ficheiro actual", nullptr},
        {"fileEdit", {110, 10, 311, 24}, nullptr, nullptr},
        {"fileOpenBtnFrame", {440, 10, 38, 24}, nullptr, nullptr},
        {"fileRecBtnFrame", {20, 39, 81, 24}, nullptr, nullptr},
        {"filePlayBtnFrame", {100, 39, 81, 24}, nullptr, nullptr},
        {"fileStopBtnFrame", {180, 39, 81, 24}, nullptr, nullptr},
        {"progressFrame", {260, 39, 110, 24}, nullptr, nullptr},
        {"widget", {369, 39, 61, 24}, nullptr, nullptr},
        {"fileNewBtnFrame", {440, 39, 38, 24}, nullptr, nullptr},
    };
    for (const Placed& p : placed) {
        QWidget* w = find(p.name);
        if (!w)
            continue;
        if (p.geometry.x() == kFromTheGroove) {
            EXPECT_EQ(w->y(), p.geometry.y()) << p.name;
            EXPECT_EQ(w->height(), p.geometry.height()) << p.name;
        } else {
            EXPECT_EQ(w->geometry(), p.geometry) << p.name;
        }
        if (p.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(p.text)) << p.name;
        }
        if (p.toolTip) {
            // The tool tip's first line; the keys follow it.
            EXPECT_TRUE(w->toolTip().startsWith(QString::fromUtf8(p.toolTip))) << p.name << ": "
                                                                               << w->toolTip().toStdString();
        }
    }
}

TEST_F(WindowFormTest, PanelHeadersAndFooterCarryTheirCaptions)
{
    const std::pair<const char*, const char*> captions[] = {
        {"paramsBoxLabel", "Parâmetros de biofeedback"},
        {"filePlotLabel", "Gravar / Ouvir biofeedback"},
        {"timePlotLabelBox", "Representação temporal do sinal de entrada"},
        {"spectralLabel", "Representação espectral do sinal de entrada"},
        {"labelLCD", ":"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(textOf(find(name)), QString::fromUtf8(caption)) << name;

    const std::tuple<const char*, const char*, const char*> footer[] = {
        {"helpButton", "Ajuda", "Ajuda do Tonvera Pro"},
        {"optButton", "Opções", "Opções do Tonvera Pro"},
        {"closeButton", "Sair", "Sair do Tonvera Pro"},
    };
    for (const auto& [name, text, tip] : footer) {
        auto* button = find<QAbstractButton>(name);
        EXPECT_EQ(button->text(), QString::fromUtf8(text));
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromUtf8(tip))) << button->toolTip().toStdString();
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tonvera Pro"));
    EXPECT_EQ(window->iconSize(), QSize(32, 32));
}

TEST_F(WindowFormTest, SlidersCoverTheirRanges)
{
    struct Range {
        const char* name;
        int minimum, maximum, singleStep, pageStep, tickInterval;
    };
    const Range ranges[] = {
        {"delaySlider", 40, 200, 5, 5, 10},
        {"pitchSlider", -100, 100, 5, 5, 25},
        {"volumeSlider", 0, 100, 1, 10, 10},
    };
    for (const Range& r : ranges) {
        auto* slider = find<QSlider>(r.name);
        EXPECT_EQ(slider->minimum(), r.minimum) << r.name;
        EXPECT_EQ(slider->maximum(), r.maximum) << r.name;
        EXPECT_EQ(slider->tickInterval(), r.tickInterval) << r.name;
        EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow) << r.name;
        EXPECT_EQ(slider->orientation(), Qt::Horizontal) << r.name;
        EXPECT_TRUE(slider->hasTracking()) << r.name;
        if (std::string(r.name) != "volumeSlider") {
            EXPECT_EQ(slider->singleStep(), r.singleStep) << r.name;
            EXPECT_EQ(slider->pageStep(), r.pageStep) << r.name;
        }
    }
    for (const char* display : {"delayValEdit", "pitchValEdit", "volumeValEdit"}) {
        auto* edit = find<QLineEdit>(display);
        EXPECT_FALSE(edit->isEnabled()) << display;
        EXPECT_EQ(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << display;
    }
    auto* file = find<QLineEdit>("fileEdit");
    EXPECT_TRUE(file->isReadOnly());
    EXPECT_EQ(file->maxLength(), 57);
}

TEST_F(WindowFormTest, FontsFollowTheParameterPanel)
{
    const QFont panel = find("paramGroupBox")->font();
    EXPECT_EQ(panel.pointSize(), 8);
    EXPECT_TRUE(panel.bold());
    EXPECT_TRUE(find("bypassCheckBox")->font().bold()) << "inherited from the panel";
    for (const char* caption : {"delayLabel", "pitchLabel", "volumeLabel"}) {
        // The form's Verdana, drawn in the face the program carries for it.
        EXPECT_EQ(find(caption)->font().family(), QStringLiteral("DejaVu Sans")) << caption;
        EXPECT_TRUE(find(caption)->font().bold()) << caption;
    }
    for (const char* scale : {"minDelay", "midPitch", "maxVol"}) {
        EXPECT_EQ(find(scale)->font().pointSize(), 7) << scale;
        EXPECT_FALSE(find(scale)->font().bold()) << scale;
    }
    EXPECT_EQ(find("tpitchBtn")->font().pointSize(), 7);
    EXPECT_EQ(find("fpitchBtn")->font().pointSize(), 7);
    EXPECT_EQ(find("labelLCD")->font().pointSize(), 13);
    EXPECT_TRUE(find("labelLCD")->font().bold());
}

TEST_F(WindowFormTest, ImageButtonsFillTheirFramesWithTheirToolTips)
{
    struct Button {
        const char* frame;
        const char* toolTip;
        bool activable;
    };
    const Button buttons[] = {
        {"playBtnFrame", "Iniciar feedback de áudio", true},
        {"stopBtnFrame", "Parar feedback de áudio", true},
        {"fileRecBtnFrame", "Gravar áudio para o ficheiro", true},
        {"filePlayBtnFrame", "Reproduzir ficheiro", true},
        {"fileStopBtnFrame", "Parar reprodução", true},
        {"fileOpenBtnFrame", "Abrir ficheiro de áudio para reprodução", false},
        {"fileNewBtnFrame", "Novo ficheiro de gravação", false},
    };
    for (const Button& b : buttons) {
        QWidget* frame = find(b.frame);
        const auto children = frame->findChildren<ActionButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(children.size(), 1) << b.frame;
        ActionButton* button = children.front();
        EXPECT_EQ(button->size(), frame->size()) << b.frame;
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromUtf8(b.toolTip))) << b.frame;
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(b.toolTip)) << b.frame;
        EXPECT_EQ(button->isActivable(), b.activable) << b.frame;
        EXPECT_TRUE(button->keepsActive()) << b.frame;
        EXPECT_FALSE(button->shownPicture().isNull()) << b.frame << ": picture missing from the bundle";
    }
    for (const char* frame : {"fileExpandBtnFrame", "timeExpandBtnFrame", "spectralExpandBtnFrame"}) {
        const auto headers = find(frame)->findChildren<ImageExpand*>();
        ASSERT_EQ(headers.size(), 1) << frame;
        EXPECT_EQ(headers.front()->size(), QSize(11, 11)) << frame;
    }
    // Three meters: two back to back under the pitch slider, one under the volume.
    EXPECT_EQ(find("frameLeftScale")->findChildren<nivelAudio*>().size(), 1);
    EXPECT_EQ(find("frameRightScale")->findChildren<nivelAudio*>().size(), 1);
    EXPECT_EQ(find("frameVScale")->findChildren<nivelAudio*>().size(), 1);
}

void clickHeader(QWidget* frame)
{
    auto* header = frame->findChild<ImageExpand*>();
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton);
}

TEST_F(WindowFormTest, WindowKeepsAFixedSizeThatFollowsTheOpenPanels)
{
    // A first run opens no panel: 668 less each closed panel plus 4 pixels.
    const int full = 668;
    const int file = 70 + 4, plot = 130 + 4;
    EXPECT_EQ(window->minimumSize(), QSize(499, full - file - 2 * plot));
    EXPECT_EQ(window->maximumSize(), window->minimumSize());
    EXPECT_TRUE(find("fileGroupBox")->isHidden());
    EXPECT_TRUE(find("timePlotBox")->isHidden());
    EXPECT_TRUE(find("specPlotBox")->isHidden());

    clickHeader(find("timeExpandBtnFrame"));
    apptest::settle();
    EXPECT_FALSE(find("timePlotBox")->isHidden());
    EXPECT_EQ(window->height(), full - file - plot);
    EXPECT_FALSE(find("timeExpandBtnFrame")->findChild<ImageExpand*>()->isCollapsed());

    clickHeader(find("fileExpandBtnFrame"));
    clickHeader(find("spectralExpandBtnFrame"));
    apptest::settle();
    EXPECT_EQ(window->height(), full);
    EXPECT_EQ(window->width(), 499);
    EXPECT_EQ(find("timePlotBox")->size(), QSize(489, 130));
    EXPECT_EQ(find("specPlotBox")->size(), QSize(489, 130));

    clickHeader(find("timeExpandBtnFrame"));
    apptest::settle();
    EXPECT_TRUE(find("timePlotBox")->isHidden());
    EXPECT_EQ(window->height(), full - plot);
    EXPECT_TRUE(find("timeExpandBtnFrame")->findChild<ImageExpand*>()->isCollapsed());
}

TEST_F(WindowFormTest, StoredPanelsOpenAgainOnlyWhenTheSettingsAreKept)
{
    ui.window.reset();
    ui.folder.write([](AppSettings& s) {
        s.firstExecution = false;
        s.fileVis = true;
        s.specVis = true;
        s.autoSave = true;
    });
    window = &ui.open();
    EXPECT_FALSE(find("fileGroupBox")->isHidden());
    EXPECT_TRUE(find("timePlotBox")->isHidden());
    EXPECT_FALSE(find("specPlotBox")->isHidden());
    EXPECT_EQ(window->height(), 668 - 134);

    ui.window.reset();
    ui.folder.write([](AppSettings& s) {
        s.firstExecution = false;
        s.autoSave = false;
    });
    window = &ui.open();
    EXPECT_TRUE(find("fileGroupBox")->isHidden()) << "without autoSave the defaults hold";
    EXPECT_TRUE(find("specPlotBox")->isHidden());
}

} // namespace
