// The parameter panel read and worked without a mouse: scale labels standing
// under the slider's handle at their value (in every style the program may
// get, in both languages), value boxes that take a typed value, tool tips
// naming the keys, the Tab order through every control with a visible focus
// frame, the window's shortcuts, and the picture buttons as a screen reader
// meets them. No audio: the shortcuts' work on a running stream is tested on
// the JACK server with the other audio tests.
#include "AppTestSupport.h"
#include "ActionButton.h"
#include "ApplicationLoop.h"
#include "FeedbackControls.h"
#include "HelpLauncher.h"
#include "HelpWindow.h"
#include "ImageExpand.h"
#include "KeyboardAccess.h"
#include "LanguageChoice.h"
#include "MainWindow.h"
#include "SliderValueBox.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Where the style draws the handle when the slider stands at that value:
// asked of the style directly, not through the scale's arithmetic.
int drawnHandleCentre(QSlider* slider, int value)
{
    // The slider really is moved and moved back, because the style works from its current state.
    // With its signals blocked, listeners hear of neither move, so measuring a label does not
    // change a parameter.
    const QSignalBlocker quiet(slider);
    const int kept = slider->value();
    slider->setValue(value);
    const QStyleOptionSlider option = apptest::styleOptionOf(slider);
    const QRect handle
        = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    slider->setValue(kept);
    // The style answers in the slider's own coordinates. Adding the slider's x gives parent
    // coordinates, the ones label->x() uses.
    return slider->x() + handle.center().x();
}

// The value the slider takes when the handle is dragged to that x (the
// slider's own mapping of pixels to values).
int valueUnder(QSlider* slider, int x)
{
    // initFrom fills in only general widget state, not the slider's range or position, so the
    // handle rectangle is good for its width here and not for its place.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    QStyle* style = slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // Turns the handle's centre into its left edge, measured from the groove's start. With a
    // groove of 200 at 0 and a handle of 20, a centre 100 into the slider gives 90. The handle can
    // travel 180, so on a 40 to 200 slider that is halfway: 120. Positions beyond either end give
    // the minimum or maximum.
    const int handleLeft = x - slider->x() - handle.width() / 2 - groove.x();
    return QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), handleLeft,
                                           groove.width() - handle.width());
}

// Names a slider and a label by object name, with the value at which the handle should stand over
// the label.
struct Mark {
    const char* slider;
    const char* label;
    int value;
};

// The end marks matter most: at its minimum the handle's centre is about half a handle in from the
// groove's end, an offset that a plain share of the slider's width would miss.
const Mark kMarks[] = {
    {"delaySlider", "minDelay", 40},   {"delaySlider", "midDelay", 120},   {"delaySlider", "maxDelay", 200},
    {"pitchSlider", "minPitch", -100}, {"pitchSlider", "midPitchL", -50},  {"pitchSlider", "midPitch", 0},
    {"pitchSlider", "midPitchR", 50},  {"pitchSlider", "maxPitch", 100},   {"volumeSlider", "minVol", 0},
    {"volumeSlider", "midVol", 50},    {"volumeSlider", "maxVol", 100},
};

// One parameter of the alignment test: a style name as QStyleFactory knows it, and the language of
// the window.
struct Look {
    const char* style;
    InterfaceLanguage::Language language;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Look. Without it
// a failure would print the parameter as raw bytes.
void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.style << (look.language == InterfaceLanguage::English ? " EN" : " PT");
}

// Runs the alignment test once for each Look, with style and translator in place before the test
// body builds its window. The window is local to that body, so it is gone before TearDown changes
// the style back.
class ScaleAlignment : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp at this point, but TearDown still runs. previousStyle_ is then
        // empty, which tells TearDown that there is no style to restore.
        if (!QStyleFactory::keys().contains(QLatin1String(GetParam().style), Qt::CaseInsensitive))
            GTEST_SKIP() << GetParam().style << " is not installed";
        // Styles made by the factory carry their key as object name, so this text can be handed
        // back to setStyle later.
        previousStyle_ = QApplication::style()->objectName();
        QApplication::setStyle(QLatin1String(GetParam().style));
        registerTranslations();
        translator_.load(catalogueFor(GetParam().language));
        QCoreApplication::installTranslator(&translator_);
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator_);
        if (!previousStyle_.isEmpty())
            QApplication::setStyle(previousStyle_);
    }

    // Members are built in the order they are declared, before SetUp runs. Wrapping the call in a
    // member's constructor therefore makes the application exist ahead of the folder, the prompts
    // and the dialog watcher.
    struct Application {
        Application() { apptest::ensureApplication(); }
    } application;  // first: the dialog watcher's timer needs it
    apptest::SettingsFolder folder;
    apptest::PromptRecorder prompts;
    apptest::ModalDialogs dialogs;

private:
    QTranslator translator_;
    QString previousStyle_;
};

// Checks each label from both sides: where the style draws the handle for the label's value, and
// which value the slider would read with the handle at the label's centre. The remaining checks
// make sure that a label placed this way can still be read whole.
TEST_P(ScaleAlignment, EveryLabelStandsUnderTheHandleAtItsValue)
{
    MainWindow window(GetParam().language, folder.locations());
    apptest::settle();
    for (const Mark& m : kMarks) {
        auto* slider = window.findChild<QSlider*>(QLatin1String(m.slider));
        auto* label = window.findChild<QLabel*>(QLatin1String(m.label));
        ASSERT_TRUE(slider && label) << m.label;
        const int labelCentre = label->x() + label->width() / 2;
        const int handleCentre = drawnHandleCentre(slider, m.value);
        // Both centres are halved in whole pixels, so they can differ by one without being
        // misplaced: a label at 30 with width 41 has its centre at 50, not 50.5.
        EXPECT_LE(std::abs(labelCentre - handleCentre), 1)
            << m.label << " \"" << label->text().toStdString() << "\" centre " << labelCentre
            << ", handle centre at " << m.value << ": " << handleCentre;
        // A handle dragged under the label reads the label's value (within a step).
        EXPECT_LE(std::abs(valueUnder(slider, labelCentre) - m.value), slider->singleStep()) << m.label;
        // The label's box was measured above, not its text. The two share a centre only if the
        // text is centred in the box.
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << m.label;
        // The text must fit its box, and the box its parent. The end labels are the likeliest to
        // stick out, since they are centred near the slider's edges, and translated text has other
        // widths.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << m.label;
        EXPECT_GE(label->x(), 0) << m.label;
        EXPECT_LE(label->x() + label->width(), label->parentWidget()->width()) << m.label;
    }
}

INSTANTIATE_TEST_SUITE_P(StylesAndLanguages, ScaleAlignment,
                         ::testing::Values(Look{"Cleanlooks", InterfaceLanguage::Portuguese},
                                           Look{"Cleanlooks", InterfaceLanguage::English},
                                           Look{"Fusion", InterfaceLanguage::Portuguese}, Look{"Fusion", InterfaceLanguage::English}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // text from PrintTo, with its space, would not do. This gives names
                             // such as Fusion_English, which must differ from one another.
                             return std::string(info.param.style)
                                 + (info.param.language == InterfaceLanguage::English ? "_English" : "_Portuguese");
                         });

// Gives each test a fresh window, put into Idle by hand because no audio device is present. Tests
// reach other modes through setMode as well, which changes the controls without a running stream.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = &ui.open();
        window->setMode(Idle);
        apptest::settle();
        // Must come after settle, so that late messages are dropped too. Later tests count the
        // prompts exactly and would otherwise include these.
        ui.prompts.shown.clear();  // what the start-up said about the devices
    }

    Ui::guiAppClass& form() { return window->form(); }
    WindowWidgets& widgets() { return window->widgets(); }

    // Types into a value box as the user does, then Enter.
    void type(QLineEdit* box, const QString& text)
    {
        // Selecting everything first makes the typed text replace the old value instead of being
        // added to it. The keys go in one by one, so the box's own key handling takes part.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        apptest::settle();
    }

    apptest::WindowUnderTest ui;
    MainWindow* window = nullptr;
};

// One row of typing: the text goes into the named box, then the slider's value and the presence of
// a refusal message are compared.
struct Typed {
    const char* box;
    const char* text;
    int expected;  // the slider's value afterwards
    bool refused;
};

TEST_F(KeyboardTest, ValueBoxesTakeATypedValueOnEnterAndRefuseWhatCannotBe)
{
    window->activateWindow();
    // The order of rows matters: a refused row expects the value left by the last accepted row for
    // the same box. "250" leaves the 150 typed just before it, and "-101" leaves 45. The unit may
    // be omitted, but a wrong one, such as "60 %" for a delay, is refused, as are 39, just below
    // the minimum of 40, and the fraction 7.5.
    const Typed cases[] = {
        {"delayValEdit", "123", 123, false},   {"delayValEdit", "150 ms", 150, false},
        {"delayValEdit", "250", 150, true},    {"delayValEdit", "abc", 150, true},
        {"delayValEdit", "39", 150, true},     {"delayValEdit", "60 %", 150, true},
        {"pitchValEdit", "-30 %", -30, false}, {"pitchValEdit", "+45", 45, false},
        {"pitchValEdit", "-101", 45, true},    {"volumeValEdit", "80%", 80, false},
        {"volumeValEdit", "0", 0, false},      {"volumeValEdit", "7.5", 0, true},
    };
    // The keys are std::string so that names are compared by their characters; const char* keys
    // would be compared by address. A row for another box needs an entry here, because at() throws
    // on an unknown name.
    const std::map<std::string, QSlider*> sliderOf = {{"delayValEdit", form().delaySlider},
                                                      {"pitchValEdit", form().pitchSlider},
                                                      {"volumeValEdit", form().volumeSlider}};
    for (const Typed& t : cases) {
        auto* box = window->findChild<QLineEdit*>(QLatin1String(t.box));
        auto* valueBox = box->findChild<SliderValueBox*>();
        ASSERT_NE(valueBox, nullptr) << t.box;
        EXPECT_TRUE(box->isEnabled()) << t.box;
        type(box, QString::fromUtf8(t.text));
        EXPECT_EQ(sliderOf.at(t.box)->value(), t.expected) << t.box << " " << t.text;
        // Tested in both directions: a refusal must leave a message, and an accepted value must
        // leave none, even right after a refused one.
        EXPECT_EQ(valueBox->refusal().isEmpty(), !t.refused) << t.box << " " << t.text;
        // The message has to name the slider's maximum whatever was wrong with the text, so "abc"
        // in the delay box must also bring up 200.
        if (t.refused)
            EXPECT_TRUE(valueBox->refusal().contains(QString::number(sliderOf.at(t.box)->maximum()))) << t.text;
    }
    // What was typed is what runs.
    EXPECT_EQ(window->feedback().delay(), 150);
    EXPECT_EQ(window->feedback().pitch(), 45);
    EXPECT_EQ(window->feedback().volume(), 0);
    // The last text typed here was "60 %", so the box must have gone back to the running value.
    // The pitch box likewise shows its value in one fixed form, without the plus sign of "+45".
    EXPECT_EQ(form().delayValEdit->text(), QStringLiteral("150 ms"));
    EXPECT_EQ(form().pitchValEdit->text(), QStringLiteral("45 %"));

    // Leaving a box without Enter puts the running value back.
    form().delayValEdit->setFocus();
    // 77 lies within the delay's range, so it can be dropped only because Enter was not pressed,
    // not because it was refused.
    form().delayValEdit->setText(QStringLiteral("77"));
    form().pitchSlider->setFocus();
    EXPECT_EQ(form().delayValEdit->text(), QStringLiteral("150 ms"));
    EXPECT_EQ(form().delaySlider->value(), 150);
}

// Compares each box with its slider instead of with a fixed table, so the test holds even if the
// rules for a mode change, as long as both change together.
TEST_F(KeyboardTest, ValueBoxesCanBeUsedExactlyWhenTheirSlidersCan)
{
    const auto usable = [&](QWidget* w) { return w->isEnabled(); };
    for (WindowMode mode : {NoDevices, Idle, Feedback, Playing, Recording}) {
        window->setMode(mode);
        apptest::settle();
        EXPECT_EQ(usable(form().delayValEdit), usable(form().delaySlider)) << mode;
        EXPECT_EQ(usable(form().pitchValEdit), usable(form().pitchSlider)) << mode;
        EXPECT_EQ(usable(form().volumeValEdit), usable(form().volumeSlider)) << mode;
    }
    // Bypass is asked for in Feedback, since its check box is greyed in Idle. It separates the
    // controls: pitch goes grey while delay stays usable, which the loop over modes does not show.
    window->setMode(Feedback);
    window->requestBypass(true);
    apptest::settle();
    EXPECT_FALSE(form().pitchSlider->isEnabled());
    EXPECT_FALSE(form().pitchValEdit->isEnabled()) << "bypass takes the pitch box along";
    EXPECT_TRUE(form().delayValEdit->isEnabled());
}

// The expected texts are Portuguese, the language this window opens in. The numbers are the
// slider's own steps and limits, such as 40 and 200 ms for Home and End.
TEST_F(KeyboardTest, ToolTipsNameTheKeys)
{
    const QString delayTip = form().delaySlider->toolTip();
    EXPECT_TRUE(delayTip.startsWith(QString::fromUtf8("Ajustar atraso\n"))) << delayTip.toStdString();
    EXPECT_TRUE(delayTip.contains(QStringLiteral("PageUp/PageDown: 5 ms"))) << delayTip.toStdString();
    EXPECT_TRUE(delayTip.contains(QStringLiteral("Home/End: 40 ms / 200 ms"))) << delayTip.toStdString();
    const QString volumeTip = form().volumeSlider->toolTip();
    EXPECT_TRUE(volumeTip.contains(QStringLiteral("1 %"))) << volumeTip.toStdString();
    EXPECT_TRUE(volumeTip.contains(QStringLiteral("PageUp/PageDown: 10 %"))) << volumeTip.toStdString();
    EXPECT_TRUE(form().pitchValEdit->toolTip().contains(QStringLiteral("-100 a 100 %")));

    struct Hint {
        QWidget* widget;
        const char* text;
    };
    // Compared whole, so the key in brackets must close the tip. Stopping feedback has two keys,
    // while stopping playback has Esc alone.
    const Hint hints[] = {
        {widgets().startFeedbackButton, "Iniciar feedback de áudio (Espaço)"},
        {widgets().stopFeedbackButton, "Parar feedback de áudio (Espaço ou Esc)"},
        {widgets().recordButton, "Gravar áudio para o ficheiro (R)"},
        {widgets().playFileButton, "Reproduzir ficheiro (P)"},
        {widgets().stopPlaybackButton, "Parar reprodução (Esc)"},
        {form().helpButton, "Ajuda do Tonvera Pro (F1)"},
    };
    for (const Hint& h : hints)
        EXPECT_EQ(h.widget->toolTip(), QString::fromUtf8(h.text));
}

TEST_F(KeyboardTest, TabReachesEveryUsableControlInOrder)
{
    // Controls in a collapsed section are hidden and Tab passes over them, so all three sections
    // are opened first.
    for (ImageExpand* header : {widgets().fileHeader, widgets().timeHeader, widgets().spectralHeader}) {
        if (header->isCollapsed())
            header->toggle();
    }
    apptest::settle();
    ASSERT_TRUE(form().fileGroupBox->isVisible());
    window->activateWindow();
    // QApplication::focusWidget() reports focus in the active window, and the walk below depends
    // on it after each key.
    QApplication::setActiveWindow(window);

    // In Idle the stop buttons and the bypass box are greyed: no stops for Tab.
    const QList<QWidget*> greyed{widgets().stopFeedbackButton, widgets().stopPlaybackButton, form().bypassCheckBox};
    QList<QWidget*> expected;
    // The expected order is the window's own chain without the greyed controls; real Tab presses
    // must then follow it. Disabled widgets do not take focus from Tab.
    for (QWidget* w : window->keyboard().tabChain()) {
        if (!greyed.contains(w))
            expected << w;
    }
    // The walk starts at the delay slider and ends on returning to it, so the comparison also
    // requires the chain to begin there.
    form().delaySlider->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached{QApplication::focusWidget()};
    // The limit ends the test if focus gets caught in a loop that never comes back to the slider.
    // It leaves ample room for the 21 stops expected.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == form().delaySlider)
            break;
        reached << now;
    }
    QStringList names;
    for (QWidget* w : reached)
        names << (w ? w->objectName() + QLatin1Char(':') + QLatin1String(w->metaObject()->className()) : "none");
    // The two radio buttons form one stop: Tab goes to the chosen one.
    expected.removeAll(form().fpitchBtn);
    // A control missing from both the chain and the actual Tab order would leave the two lists
    // equal. The fixed count catches that, and has to be updated when a control is added.
    EXPECT_EQ(expected.size(), 21);
    EXPECT_EQ(reached, expected) << names.join(", ").toStdString();

    // In Feedback the stop button is a stop, the start button is not.
    window->setMode(Feedback);
    apptest::settle();
    form().bypassCheckBox->setFocus(Qt::TabFocusReason);
    // Shift with Tab walks backwards, so the stop before the bypass box is the one checked.
    QTest::keyClick(form().bypassCheckBox, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), widgets().stopFeedbackButton);
}

TEST_F(KeyboardTest, PictureControlsShowTheFocusAndAnswerSpace)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ActionButton* open = widgets().openFileButton;
    const QImage before = open->grab().toImage();
    open->setFocus(Qt::TabFocusReason);
    // Without real focus the two pictures would be compared for nothing, so the test ends here if
    // focus was not taken.
    ASSERT_TRUE(open->hasFocus());
    const QImage focused = open->grab().toImage();
    EXPECT_NE(before, focused) << "a focus frame is drawn";

    ImageExpand* header = widgets().timeHeader;
    // The starting state is remembered, not assumed. Space must flip it and Return must flip it
    // back, whichever way the section began.
    const bool wasCollapsed = header->isCollapsed();
    header->setFocus(Qt::TabFocusReason);
    QTest::keyClick(header, Qt::Key_Space);
    apptest::settle();
    EXPECT_NE(header->isCollapsed(), wasCollapsed);
    // isHidden reports whether the box itself was hidden, whatever the state of its parents, so it
    // matches the header's own state.
    EXPECT_EQ(form().timePlotBox->isHidden(), header->isCollapsed());
    QTest::keyClick(header, Qt::Key_Return);
    apptest::settle();
    EXPECT_EQ(header->isCollapsed(), wasCollapsed);

    // Space on a focused check box ticks the box; it does not start the feedback.
    window->setMode(Feedback);
    apptest::settle();
    form().bypassCheckBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().bypassCheckBox, Qt::Key_Space);
    apptest::settle();
    EXPECT_TRUE(form().bypassCheckBox->isChecked());
    EXPECT_EQ(window->mode(), Feedback);
    // A button that has been pressed would be Active, as the start button is further down.
    EXPECT_EQ(widgets().stopFeedbackButton->state(), ActionButton::Enabled) << "Space did not reach the stop button";

    // Elsewhere Space is the window's: it presses the start button.
    window->setMode(Idle);
    apptest::settle();
    // A slider has no use for Space, so the key is left for the window's shortcut.
    form().volumeSlider->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().volumeSlider, Qt::Key_Space);
    // Read before settle on purpose: the button is Active straight after the key, and once events
    // are processed the failed start has already put it back.
    EXPECT_EQ(widgets().startFeedbackButton->state(), ActionButton::Active);
    apptest::settle();  // no devices here: the start fails, says so, and the window is idle again
    EXPECT_EQ(window->mode(), Idle);
}

// The manual's own Escape is tested with the help viewer (tests/help).
TEST_F(KeyboardTest, F1AsksForTheManual)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    form().delaySlider->setFocus();
    QTest::keyClick(form().delaySlider, Qt::Key_F1);
    apptest::settle();
    // Either outcome shows that F1 reached the help launcher: a visible manual, or one message
    // saying that it could not be loaded.
    if (window->help().hasWindow()) {
        EXPECT_TRUE(window->help().window()->isVisible());
        window->help().window()->close();
    } else {
        // These test programs live where no manual is built beside them.
        ASSERT_EQ(ui.prompts.shown.size(), 1u);
        EXPECT_TRUE(ui.prompts.shown[0].text.startsWith(QString::fromUtf8("Não foi possível carregar")));
    }
}

// Sends shortcuts whose buttons are greyed during Playing. Esc is left out, because stopping
// playback is allowed then.
TEST_F(KeyboardTest, ShortcutsRefuseWhatAClickWouldRefuse)
{
    window->setMode(Playing);
    apptest::settle();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    form().volumeSlider->setFocus();
    for (int key : {int(Qt::Key_R), int(Qt::Key_P), int(Qt::Key_Space)})
        QTest::keyClick(form().volumeSlider, Qt::Key(key));
    apptest::settle();
    EXPECT_EQ(window->mode(), Playing);
    EXPECT_EQ(widgets().recordButton->state(), ActionButton::Disabled);
    EXPECT_EQ(widgets().startFeedbackButton->state(), ActionButton::Disabled);
    // A shortcut that cannot act is ignored silently, without a message to the user.
    EXPECT_TRUE(ui.prompts.shown.empty());

    // Letters typed into a value box are text, not commands.
    window->setMode(Idle);
    apptest::settle();
    form().delayValEdit->setFocus();
    // The text holds all three keys that would act as commands in Idle: R, P and Space. The record
    // button staying Enabled, not Active, shows that R went to the box.
    QTest::keyClicks(form().delayValEdit, QStringLiteral("rp "));
    apptest::settle();
    EXPECT_EQ(window->mode(), Idle);
    EXPECT_EQ(widgets().recordButton->state(), ActionButton::Enabled);
}

TEST_F(KeyboardTest, ScreenReadersMeetThePictureButtonsAsNamedButtons)
{
    struct Named {
        QWidget* widget;
        const char* name;
    };
    // The names are the tool tips' wording without the key in brackets, so a screen reader does
    // not read the shortcut as part of the name.
    const Named named[] = {
        {widgets().startFeedbackButton, "Iniciar feedback de áudio"},
        {widgets().stopFeedbackButton, "Parar feedback de áudio"},
        {widgets().recordButton, "Gravar áudio para o ficheiro"},
        {widgets().playFileButton, "Reproduzir ficheiro"},
        {widgets().stopPlaybackButton, "Parar reprodução"},
        {widgets().openFileButton, "Abrir ficheiro de áudio para reprodução"},
        {widgets().newFileButton, "Novo ficheiro de gravação"},
        {widgets().fileHeader, "Gravar / Ouvir biofeedback"},
        {widgets().timeHeader, "Representação temporal do sinal de entrada"},
        {widgets().spectralHeader, "Representação espectral do sinal de entrada"},
    };
    for (const Named& n : named) {
        // These are custom-drawn widgets, so role, name and press action are each checked instead
        // of being taken for granted from a standard button.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(n.widget);
        ASSERT_NE(access, nullptr) << n.name;
        EXPECT_EQ(access->role(), QAccessible::Button) << n.name;
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf8(n.name));
        ASSERT_NE(access->actionInterface(), nullptr) << n.name;
        EXPECT_TRUE(access->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // The window is in Idle, where there is no feedback to stop, so this button is greyed.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(widgets().stopFeedbackButton)->state().disabled)
        << "a greyed button is announced as unavailable";

    // The press action is a click.
    ImageExpand* header = widgets().spectralHeader;
    const bool wasCollapsed = header->isCollapsed();
    // A section header is used because its effect can be seen without audio. The result is read
    // after settle, which gives a click handled later time to arrive.
    QAccessible::queryAccessibleInterface(header)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    apptest::settle();
    EXPECT_NE(header->isCollapsed(), wasCollapsed);
    EXPECT_EQ(form().specPlotBox->isHidden(), header->isCollapsed());
}

} // namespace
