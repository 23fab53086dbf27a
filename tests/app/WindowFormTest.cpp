// The main window's form as the user sees it: every placed control with its
// text, tool tip and range, the image buttons and headers the window adds,
// and the fixed window size that follows the open panels.
#include "AppTestSupport.h"
#include "ActionButton.h"
#include "ImageExpand.h"
#include "MainWindow.h"
#include "PitchVolumeBar.h"
#include "ui_guiApp.h"

#include <QAbstractButton>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Looks widgets up by object name in a real main window and compares them with tables of expected
// values or with each other's geometry. SetUp opens a fresh window for each test, either with
// first-run settings or, in the derived fixture, with stored settings that open every panel. A
// test that needs stored settings writes them first, opens the window, and only then looks
// anything up. The layout tests reduce widgets to the rectangles a user sees, which are in parent
// coordinates and so compare only between widgets of one parent.
class WindowFormTest : public ::testing::Test {
protected:
    void SetUp() override { window = &ui.open(); }

    // Searches the whole tree below the window for the first child with both this object name and
    // type T, so a control of another class fails like a missing one. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value; the failure is recorded
    // and the caller still receives null.
    template <typename T = QWidget>
    T* find(const char* name)
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    apptest::WindowUnderTest ui;
    // Points at the window held by ui. After ui.window.reset() it dangles until ui.open() assigns
    // it again, so neither it nor find() may be used in between.
    MainWindow* window = nullptr;
};

// Check boxes and radio buttons are reached through QAbstractButton. A null widget fails every
// cast and gives an empty string, so a name that find() missed shows up as a failed comparison
// too.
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

TEST_F(WindowFormTest, ParameterAndFileControlsCarryTheirTextsAndToolTips)
{
    // A first run starts with the defaults: delay 40, pitch 0, volume 50.
    struct Shown {
        const char* name;
        const char* text;     // nullptr: not checked
        const char* toolTip;  // nullptr: not checked
    };
    // The scale labels follow the slider ranges: delay runs from 40 to 200, so its middle label
    // reads (40 + 200) / 2 = 120, and pitch runs from -100 to 100 with quarter marks at -50 and
    // 50.
    const Shown shown[] = {
        {"delayLabel", "Atraso", nullptr},
        {"delaySlider", nullptr, "Ajustar atraso"},
        {"delayValEdit", "40 ms", "Atraso actual"},
        {"minDelay", "40", nullptr},
        {"midDelay", "120", nullptr},
        {"maxDelay", "200", nullptr},
        {"pitchLabel", "Pitch", nullptr},
        {"pitchSlider", nullptr, "Modificar tonalidade"},
        {"pitchValEdit", "0 %", "Pitch actual"},
        {"minPitch", "-100", nullptr},
        {"midPitchL", "-50", nullptr},
        {"midPitch", "0", nullptr},
        {"midPitchR", "50", nullptr},
        {"maxPitch", "100", nullptr},
        {"volumeLabel", "Volume", nullptr},
        {"volumeSlider", nullptr, "Ajustar volume"},
        {"volumeValEdit", "50 %", "Volume actual"},
        {"minVol", "0", nullptr},
        {"midVol", "50", nullptr},
        {"maxVol", "100", nullptr},
        {"bypassCheckBox", "Bypass do áudio", nullptr},
        {"tpitchBtn", "Processamento no tempo", nullptr},
        {"fpitchBtn", "Processamento na frequência", nullptr},
        {"fileLabel", "Ficheiro actual", nullptr},
    };
    for (const Shown& c : shown) {
        QWidget* w = find(c.name);
        // find() has already recorded the failure; skipping the row lets the remaining controls
        // still be checked.
        if (!w)
            continue;
        if (c.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(c.text)) << c.name;
        }
        if (c.toolTip) {
            // The tool tip's first line; the keys follow it.
            EXPECT_TRUE(w->toolTip().startsWith(QString::fromUtf8(c.toolTip))) << c.name << ": "
                                                                               << w->toolTip().toStdString();
        }
    }
}

// The window with every panel open: what a user can see of it.
class OpenWindowTest : public WindowFormTest {
protected:
    // Replaces the base SetUp rather than calling it, because the settings have to be on disk
    // before the only window of the test is opened.
    void SetUp() override
    {
        ui.folder.write([](AppSettings& s) {
            s.firstExecution = false;
            s.filePanelVisible = true;
            s.timePlotVisible = true;
            s.spectrumPlotVisible = true;
            // The three panel flags count only together with autoSave; without it the window opens
            // with its defaults, which keep the panels closed.
            s.autoSave = true;
        });
        window = &ui.open();
        // Pending events run here, before a test reads any geometry.
        apptest::settle();
    }

    // The window's widgets a user can see, parents before their children.
    std::vector<QWidget*> visibleWidgets() const
    {
        std::vector<QWidget*> seen;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (!w->isWindow() && w->isVisibleTo(window) && !w->size().isEmpty())
                seen.push_back(w);
        return seen;
    }
};

// Names a widget in failure messages, by its class when it has no object name, followed by its
// place in the parent and its size: a delaySlider at x 60, y 20, 300 wide and 25 high reads
// "delaySlider (60,20 300x25)".
std::string describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const QRect g = w->geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5)").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).toStdString();
}

// What the user sees of a widget, in its parent's coordinates: the text of a
// label (its empty margins cover nothing), the groove and handle of a slider
// (the band of tick marks below them is where the window lays its meters),
// the whole of anything else.
QRect footprint(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        // A label with a picture or without text drops through to the full geometry at the end,
        // since no text rectangle describes what it covers.
        if (!label->text().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull()) {
            // The rectangle depends on the alignment: the same short text in a wide label lies at
            // its left, middle or right.
            const QRect text = label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(),
                                                            int(label->alignment()), true, label->text());
            // itemTextRect() answers in the label's own coordinates, so the result is moved into
            // the parent's. The intersection then cuts off text longer than the label, which is
            // never painted outside it.
            return text.translated(label->pos()) & label->geometry();
        }
    }
    if (auto* slider = qobject_cast<const QSlider*>(w)) {
        const QStyleOptionSlider option = apptest::styleOptionOf(slider);
        const QStyle* style = slider->style();
        const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        // The united rectangle spans both parts, so a handle taller than the groove sets the
        // height.
        return (groove | handle).translated(slider->pos());
    }
    return w->geometry();
}

// Neighbours may share the pixel line of their borders: the form lays its
// button frames edge to edge.
bool cover(const QRect& a, const QRect& b)
{
    const QRect both = a & b;
    return both.width() > 1 && both.height() > 1;
}

// A widget reaching past its parent is cut off where the parent ends.
TEST_F(OpenWindowTest, EveryVisibleWidgetLiesInsideItsParent)
{
    // An unused button the form keeps wholly outside the area it shows.
    const QString parked = QStringLiteral("fileBrowseBtn_");
    int checked = 0;
    for (QWidget* w : visibleWidgets()) {
        QWidget* parent = w->parentWidget();
        if (w->objectName() == parked) {
            // The parked button is held to the opposite rule: not even a part of it may show. It
            // is not counted in checked.
            EXPECT_FALSE(parent->rect().intersects(w->geometry())) << describe(w) << " shows in " << describe(parent);
            continue;
        }
        EXPECT_TRUE(parent->rect().contains(footprint(w))) << describe(w) << " reaches out of " << describe(parent);
        // Here the whole widget is measured, not its footprint: a label's blank margin may run
        // past its parent, but not past the window. mapTo() carries the corner through all parents
        // in between.
        EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            << describe(w) << " reaches out of the window";
        ++checked;
    }
    // Guards against a pass with little to check: if the panels stayed closed, their widgets would
    // be missing from the loop and nothing above would fail.
    EXPECT_GT(checked, 60) << "every panel is open";
}

// Two controls side by side that cover each other hide a text or take
// each other's clicks.
TEST_F(OpenWindowTest, NoTwoVisibleNeighboursCoverEachOther)
{
    // Grouping by parent keeps the rectangles comparable and leaves out a child lying on its own
    // parent, which is no collision.
    std::map<QWidget*, std::vector<QWidget*>> childrenOf;
    for (QWidget* w : visibleWidgets())
        childrenOf[w->parentWidget()].push_back(w);
    for (const auto& [parent, children] : childrenOf) {
        // Starting j after i compares each pair once and no widget with itself: three children
        // give 0-1, 0-2 and 1-2.
        for (size_t i = 0; i < children.size(); ++i)
            for (size_t j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(cover(footprint(children[i]), footprint(children[j])))
                    << describe(children[i]) << " covers " << describe(children[j]) << " in " << describe(parent);
    }
}

// Each parameter reads as one line: its name, the slider, then the value.
TEST_F(WindowFormTest, EachParameterReadsAsNameSliderValueOnOneLine)
{
    for (const auto& [caption, slider, value] : {std::make_tuple("delayLabel", "delaySlider", "delayValEdit"),
                                                 std::make_tuple("pitchLabel", "pitchSlider", "pitchValEdit"),
                                                 std::make_tuple("volumeLabel", "volumeSlider", "volumeValEdit")}) {
        // The caption counts by its text alone, so an empty margin of the label may reach under
        // the slider. The three rectangles are compared directly, which holds only while the
        // controls share a parent.
        const QRect name = footprint(find(caption));
        const QRect control = find(slider)->geometry();
        const QRect shown = find(value)->geometry();
        // QRect::right() is the last pixel column inside the rectangle, so equality allows one
        // shared border column, as cover() does.
        EXPECT_LE(name.right(), control.left()) << caption;
        EXPECT_LE(control.right(), shown.left()) << value;
        // One line means that the slider's centre height falls within both the caption's text and
        // the value box; their heights and tops may differ.
        for (const QRect& r : {name, shown})
            EXPECT_TRUE(r.top() <= control.center().y() && control.center().y() <= r.bottom()) << slider;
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
        // The comparison goes through std::string because != on two char pointers would compare
        // addresses. The volume row's steps, 1 and 10, are QSlider's own defaults and are listed
        // without being compared.
        if (std::string(r.name) != "volumeSlider") {
            EXPECT_EQ(slider->singleStep(), r.singleStep) << r.name;
            EXPECT_EQ(slider->pageStep(), r.pageStep) << r.name;
        }
    }
    for (const char* display : {"delayValEdit", "pitchValEdit", "volumeValEdit"}) {
        auto* edit = find<QLineEdit>(display);
        EXPECT_FALSE(edit->isEnabled()) << display;
        // Masking keeps only the horizontal centring, so the vertical alignment of the display may
        // be anything.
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
        // True for the five buttons that start or stop a run, false for the two that choose a
        // file.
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
        // ASSERT rather than EXPECT, because front() on an empty list is undefined; the frames
        // after a failing one are then not checked.
        ASSERT_EQ(children.size(), 1) << b.frame;
        ActionButton* button = children.front();
        EXPECT_EQ(button->size(), frame->size()) << b.frame;
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromUtf8(b.toolTip))) << b.frame;
        // The accessible name has to be the bare caption, while the tool tip only has to begin
        // with it.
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
    EXPECT_EQ(find("frameLeftScale")->findChildren<PitchVolumeBar*>().size(), 1);
    EXPECT_EQ(find("frameRightScale")->findChildren<PitchVolumeBar*>().size(), 1);
    EXPECT_EQ(find("frameVScale")->findChildren<PitchVolumeBar*>().size(), 1);
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on and then fails on
// the state that the click should have changed. Each click toggles the panel, so a second one on
// the same header closes it again.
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
    // With all three panels closed the height is 668 - 74 - 2 * 134 = 326. Equal minimum and
    // maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), QSize(499, full - file - 2 * plot));
    EXPECT_EQ(window->maximumSize(), window->minimumSize());
    EXPECT_TRUE(find("fileGroupBox")->isHidden());
    EXPECT_TRUE(find("timePlotBox")->isHidden());
    EXPECT_TRUE(find("specPlotBox")->isHidden());

    clickHeader(find("timeExpandBtnFrame"));
    apptest::settle();
    // isHidden() reports the panel's own hide flag, whatever the state of the windows around it.
    EXPECT_FALSE(find("timePlotBox")->isHidden());
    // One plot open: 668 - 74 - 134 = 460.
    EXPECT_EQ(window->height(), full - file - plot);
    EXPECT_FALSE(find("timeExpandBtnFrame")->findChild<ImageExpand*>()->isCollapsed());

    // Two panels open before events are processed, and both must still count: 460 + 74 + 134 =
    // 668.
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
    // Closing the plot takes its 134 pixels back, leaving 534, while the other two panels stay
    // open.
    EXPECT_EQ(window->height(), full - plot);
    EXPECT_TRUE(find("timeExpandBtnFrame")->findChild<ImageExpand*>()->isCollapsed());
}

TEST_F(WindowFormTest, StoredPanelsOpenAgainOnlyWhenTheSettingsAreKept)
{
    // The fixture's first window has to go before other settings are written, since a window takes
    // its panels from the settings it is opened with.
    ui.window.reset();
    ui.folder.write([](AppSettings& s) {
        s.firstExecution = false;
        s.filePanelVisible = true;
        s.spectrumPlotVisible = true;
        s.autoSave = true;
    });
    window = &ui.open();
    EXPECT_FALSE(find("fileGroupBox")->isHidden());
    EXPECT_TRUE(find("timePlotBox")->isHidden());
    EXPECT_FALSE(find("specPlotBox")->isHidden());
    // Only the time plot is closed, so one plot and its 4 pixels are missing: 534.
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
