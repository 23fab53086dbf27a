// The window's controls without audio: the start-up message, the control
// states of every mode, the parameter events (delay on release, a burst of
// pitch changes applied once), bypass, and minimising without a tray.
#include "AppTestSupport.h"
#include "ActionButton.h"
#include "AppSettings.h"
#include "AudioEngine.h"
#include "EffectProcessor.h"
#include "FeedbackControls.h"
#include "MainWindow.h"
#include "StreamSettings.h"
#include "WindowClosing.h"
#include "WindowWidgets.h"
#include "PitchVolumeBar.h"
#include "ui_guiApp.h"

#include <qwt_thermo.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using State = ActionButton::State;

bool activeColours(PitchVolumeBar* meter)
{
    const QGradient* gradient = meter->findChild<QwtThermo*>()->fillBrush().gradient();
    if (!gradient)
        return false;
    for (const auto& stop : gradient->stops()) {
        if (stop.second == QColor(Qt::green))
            return true;
    }
    return false;
}

class WindowControlsTest : public ::testing::Test {
protected:
    void SetUp() override { window = &ui.open(); }

    Ui::guiAppClass& form() { return window->form(); }
    WindowWidgets& widgets() { return window->widgets(); }

    apptest::WindowUnderTest ui;
    MainWindow* window = nullptr;
};

TEST_F(WindowControlsTest, FirstRunWelcomesOnceTheWindowShowsThenOffersTheOptions)
{
    ui.window.reset();
    ui.prompts.shown.clear();
    ui.dialogs.seen.clear();
    bool visibleWhenShown = false;
    ui.prompts.answer = QMessageBox::Ok;
    UserPrompt::setHandler([&](const UserPrompt::Request& r) {
        visibleWhenShown = ui.window && ui.window->isVisible();
        ui.prompts.shown.push_back(r);
        return QMessageBox::Ok;
    });

    ui.window = std::make_unique<MainWindow>(InterfaceLanguage::Portuguese, ui.folder.locations());
    EXPECT_TRUE(ui.prompts.shown.empty()) << "nothing is said before the event loop runs";
    EXPECT_EQ(ui.window->mode(), NoDevices);
    apptest::settle();

    ASSERT_EQ(ui.prompts.shown.size(), 1u);
    const UserPrompt::Request& welcome = ui.prompts.shown.front();
    EXPECT_EQ(welcome.kind, UserPrompt::Kind::Information);
    EXPECT_EQ(welcome.title, QStringLiteral("Tonvera Pro"));
    EXPECT_EQ(welcome.text,
              QString::fromUtf8("Bem vindo ao Tonvera Pro.\nNeste momento não existem quaisquer dispositivos de áudio "
                                "pré-definidos.\nPor favor seleccione um dispositivo compatível do menu de opções da "
                                "aplicação."));
    EXPECT_EQ(welcome.parent, ui.window.get());
    EXPECT_TRUE(visibleWhenShown);
    EXPECT_EQ(ui.dialogs.seen, QStringList{QStringLiteral("AppOptions")});
    EXPECT_EQ(ui.window->mode(), NoDevices) << "a cancelled options dialog changes nothing";
    // The window of SetUp is gone: ask the new one.
    EXPECT_FALSE(ui.window->form().paramGroupBox->isEnabled());
    EXPECT_TRUE(ui.window->form().optButton->isEnabled());
}

// What a user's session is doing in a mode, read from the mode's meaning
// alone, and what it could start from there.
struct Session {
    explicit Session(WindowMode mode)
        : devices(mode != NoDevices)
        , feedbackRuns(mode == Feedback || mode == Recording)  // a recording runs inside the feedback
        , recordingRuns(mode == Recording)
        , playbackRuns(mode == Playing)
    {
    }
    bool nothingRuns() const { return !feedbackRuns && !playbackRuns; }
    // Feedback and playback share the devices: one at a time.
    bool canStartFeedback() const { return devices && nothingRuns(); }
    bool canStartPlayback() const { return devices && nothingRuns(); }
    // A recording starts the feedback, or joins it when it already runs.
    bool canStartRecording() const { return devices && !recordingRuns && !playbackRuns; }

    bool devices, feedbackRuns, recordingRuns, playbackRuns;
};

// A button that starts something shows it running while it runs, and takes
// a click only when it can start it.
State starter(bool runs, bool canStart)
{
    return runs ? State::Active : canStart ? State::Enabled : State::Disabled;
}
// A stop button takes a click while its run lasts; otherwise it shows the
// run stopped (the stop buttons have no disabled picture).
State stopper(bool runs) { return runs ? State::Enabled : State::Active; }

std::string modeName(const ::testing::TestParamInfo<WindowMode>& info)
{
    static const char* const names[] = {"NoDevices", "Idle", "Feedback", "Playing", "Recording"};
    return names[info.param];
}

class ModeTest : public WindowControlsTest, public ::testing::WithParamInterface<WindowMode> {
protected:
    void SetUp() override
    {
        WindowControlsTest::SetUp();
        // Come from a different mode, with the clock showing a figure.
        window->setMode(toWindowMode((GetParam() + 2) % 5));
        apptest::settle();
        form().minutesLCD->display(7);
        window->setMode(GetParam());
        apptest::settle();  // the bypass release of NoDevices and Idle runs as an event
    }
    Session session() const { return Session(GetParam()); }
};

TEST_P(ModeTest, ButtonsOfferWhatCanStartAndStopWhatRuns)
{
    const Session s = session();
    EXPECT_EQ(window->mode(), GetParam());
    EXPECT_EQ(widgets().startFeedbackButton->state(), starter(s.feedbackRuns, s.canStartFeedback()));
    EXPECT_EQ(widgets().stopFeedbackButton->state(), stopper(s.feedbackRuns));
    EXPECT_EQ(widgets().recordButton->state(), starter(s.recordingRuns, s.canStartRecording()));
    EXPECT_EQ(widgets().playFileButton->state(), starter(s.playbackRuns, s.canStartPlayback()));
    // The file panel's stop ends a recording as well as a playback.
    EXPECT_EQ(widgets().stopPlaybackButton->state(), stopper(s.recordingRuns || s.playbackRuns));
    // A file to play is chosen where a playback could start, a new
    // recording's name where a recording could.
    EXPECT_EQ(widgets().openFileButton->state(), s.canStartPlayback() ? State::Enabled : State::Disabled);
    EXPECT_EQ(widgets().newFileButton->state(), s.canStartRecording() ? State::Enabled : State::Disabled);
    // The options change the devices: never under a run.
    EXPECT_EQ(form().optButton->isEnabled(), s.nothingRuns());
}

TEST_P(ModeTest, ParametersCanBeSteeredWhereTheFeedbackIsHeardOrCanStart)
{
    const Session s = session();
    const bool steerable = s.feedbackRuns || s.canStartFeedback();
    EXPECT_EQ(form().paramGroupBox->isEnabled(), s.devices);
    EXPECT_EQ(form().delaySlider->isEnabled(), steerable);
    EXPECT_EQ(form().pitchSlider->isEnabled(), steerable);
    // The pitch meters of NoDevices and Playing stay grey: switching bypass
    // off never wakes up what the mode keeps asleep.
    EXPECT_EQ(activeColours(widgets().leftPitchMeter), steerable);
    EXPECT_EQ(activeColours(widgets().rightPitchMeter), steerable);
    EXPECT_EQ(activeColours(widgets().volumeMeter), s.devices);
    // Bypass acts on a running feedback; leaving it always switches it off.
    EXPECT_EQ(form().bypassCheckBox->isEnabled(), s.feedbackRuns);
    EXPECT_FALSE(form().bypassCheckBox->isChecked());
    // The algorithm is fixed for a run.
    EXPECT_EQ(form().tpitchBtn->isEnabled(), s.canStartFeedback());
    EXPECT_EQ(form().fpitchBtn->isEnabled(), s.canStartFeedback());
}

TEST_P(ModeTest, TheClockCountsWhileAFileIsWrittenOrPlayed)
{
    const Session s = session();
    const bool fileRuns = s.recordingRuns || s.playbackRuns;
    EXPECT_EQ(form().fileGroupBox->isEnabled(), s.devices);
    EXPECT_EQ(form().fileEdit->isEnabled(), s.devices);
    EXPECT_EQ(form().minutesLCD->isEnabled(), fileRuns);
    EXPECT_EQ(form().secondsLCD->isEnabled(), fileRuns);
    EXPECT_EQ(form().labelLCD->isEnabled(), fileRuns);
    // Back to 0:00 once nothing runs; during a run the figure stays.
    EXPECT_EQ(form().minutesLCD->intValue(), s.nothingRuns() ? 0 : 7);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::Values(NoDevices, Idle, Feedback, Playing, Recording),
                         modeName);

TEST_F(WindowControlsTest, AnUnknownModeNumberCountsAsNoDevices)
{
    window->setMode(Idle);
    window->setMode(toWindowMode(9));
    apptest::settle();
    EXPECT_EQ(window->mode(), NoDevices);
    EXPECT_FALSE(form().paramGroupBox->isEnabled());
}

TEST_F(WindowControlsTest, DelayFollowsTheDisplayWhileDraggedAndAppliesOnRelease)
{
    window->setMode(Idle);
    EffectProcessor& effects = window->processor();
    QSlider* slider = form().delaySlider;

    slider->setValue(100);  // keyboard, page or wheel: applied at once
    apptest::settle();
    EXPECT_FLOAT_EQ(effects.delayMs(), 100.0f);

    slider->setSliderDown(true);
    for (int v = 105; v <= 200; v += 5)
        slider->setValue(v);
    apptest::settle();
    EXPECT_EQ(form().delayValEdit->text(), QStringLiteral("200 ms"));
    EXPECT_FLOAT_EQ(effects.delayMs(), 100.0f) << "nothing applied while the slider is held";

    slider->setSliderDown(false);
    apptest::settle();
    EXPECT_FLOAT_EQ(effects.delayMs(), 200.0f);
    // A new user's delay is the delay at the ear: 200 ms at 22050 Hz less
    // what the devices and the shifter add by themselves.
    ASSERT_TRUE(effects.compensated());
    ASSERT_GT(effects.chainLatencyFrames(), 0);
    EXPECT_EQ(effects.delaySamples(), 4410 - effects.chainLatencyFrames());
    EXPECT_EQ(window->feedback().delay(), 200);
}

TEST_F(WindowControlsTest, ABurstOfPitchChangesAppliesOnceWithTheLastValue)
{
    window->setMode(Idle);
    QSignalSpy shown(form().pitchValEdit, &QLineEdit::textChanged);
    const float before = window->processor().pitchFactor();

    for (int v : {10, -20, 35, -60})
        form().pitchSlider->setValue(v);
    EXPECT_FLOAT_EQ(window->processor().pitchFactor(), before) << "applied only when the event runs";
    apptest::settle();

    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(form().pitchValEdit->text(), QStringLiteral("-60 %"));
    EXPECT_NEAR(window->processor().pitchFactor(), std::pow(2.0, -0.6), 1e-6);
    EXPECT_FLOAT_EQ(widgets().leftPitchMeter->level(), 0.6f);
    EXPECT_FLOAT_EQ(widgets().rightPitchMeter->level(), 0.0f);
}

TEST_F(WindowControlsTest, PitchMetersFormOneBarGrowingEitherWay)
{
    window->setMode(Idle);
    struct Case {
        int pitch;
        float left, right;
    };
    for (const Case& c : {Case{-60, 0.6f, 0.0f}, Case{0, 0.0f, 0.0f}, Case{100, 0.0f, 1.0f}, Case{-100, 1.0f, 0.0f}}) {
        form().pitchSlider->setValue(c.pitch);
        apptest::settle();
        EXPECT_FLOAT_EQ(widgets().leftPitchMeter->level(), c.left) << c.pitch;
        EXPECT_FLOAT_EQ(widgets().rightPitchMeter->level(), c.right) << c.pitch;
        EXPECT_NEAR(window->processor().pitchFactor(), std::pow(2.0, c.pitch / 100.0), 1e-6) << c.pitch;
    }
}

TEST_F(WindowControlsTest, VolumeSetsTheEnginesTargetAndTheMeter)
{
    window->setMode(Idle);
    form().volumeSlider->setValue(80);
    apptest::settle();
    EXPECT_FLOAT_EQ(window->engine().targetGain(), 0.8f);
    EXPECT_EQ(form().volumeValEdit->text(), QStringLiteral("80 %"));
    EXPECT_FLOAT_EQ(widgets().volumeMeter->level(), 0.8f);

    form().volumeSlider->setValue(0);
    apptest::settle();
    EXPECT_FLOAT_EQ(window->engine().targetGain(), 0.0f);
    EXPECT_FLOAT_EQ(widgets().volumeMeter->level(), 0.0f);
}

TEST_F(WindowControlsTest, AlgorithmButtonsChooseTheShifter)
{
    window->setMode(Idle);
    QTest::mouseClick(form().fpitchBtn, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(window->feedback().algorithm(), PitchAlgorithm::FrequencyDomain);
    EXPECT_EQ(window->processor().algorithm(), PitchAlgorithm::FrequencyDomain);
    QTest::mouseClick(form().tpitchBtn, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(window->processor().algorithm(), PitchAlgorithm::TimeDomain);
}

// The algorithm decides the stream's frames per cycle (at 22050 Hz with
// 128-frame buffers: 512 for the time domain, 256 for the frequency domain),
// and a measured round trip holds only for the cycle it was measured with.
TEST_F(WindowControlsTest, AlgorithmButtonsPickTheRoundTripMeasuredForTheirCycle)
{
    window->setMode(Idle);
    AppSettings& settings = window->settings();
    settings.sampleRate = 22050;
    settings.bufferSize = 128;
    settings.measuredRoundTrips.remember(roundTripSetupFrom(settings, PitchAlgorithm::TimeDomain), 1111);
    settings.measuredRoundTrips.remember(roundTripSetupFrom(settings, PitchAlgorithm::FrequencyDomain), 2222);
    ASSERT_NE(roundTripSetupFrom(settings, PitchAlgorithm::TimeDomain).framesPerCycle,
              roundTripSetupFrom(settings, PitchAlgorithm::FrequencyDomain).framesPerCycle);

    QTest::mouseClick(form().fpitchBtn, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(window->engine().config.measuredRoundTripFrames, 2222);
    QTest::mouseClick(form().tpitchBtn, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(window->engine().config.measuredRoundTripFrames, 1111);
}

TEST_F(WindowControlsTest, BypassGreysThePitchControlsAndIdleAlwaysEndsIt)
{
    window->setMode(Feedback);
    apptest::settle();
    form().bypassCheckBox->setChecked(true);
    apptest::settle();
    EXPECT_TRUE(window->engine().bypass());
    EXPECT_FALSE(form().pitchSlider->isEnabled());
    EXPECT_FALSE(activeColours(widgets().leftPitchMeter));
    EXPECT_FALSE(activeColours(widgets().rightPitchMeter));
    EXPECT_TRUE(activeColours(widgets().volumeMeter)) << "delay and volume stay live";
    EXPECT_TRUE(form().delaySlider->isEnabled());

    form().bypassCheckBox->setChecked(false);
    apptest::settle();
    EXPECT_FALSE(window->engine().bypass());
    EXPECT_TRUE(form().pitchSlider->isEnabled());
    EXPECT_TRUE(activeColours(widgets().leftPitchMeter));

    form().bypassCheckBox->setChecked(true);
    apptest::settle();
    window->setMode(Idle);
    apptest::settle();
    EXPECT_FALSE(form().bypassCheckBox->isChecked());
    EXPECT_FALSE(window->engine().bypass());
    EXPECT_FALSE(window->feedback().bypass());
    EXPECT_TRUE(form().pitchSlider->isEnabled());
    EXPECT_TRUE(activeColours(widgets().rightPitchMeter));

    window->setMode(Feedback);
    form().bypassCheckBox->setChecked(true);
    apptest::settle();
    window->setMode(Playing);
    apptest::settle();
    EXPECT_FALSE(form().bypassCheckBox->isChecked());
    EXPECT_FALSE(window->engine().bypass());
    EXPECT_FALSE(form().pitchSlider->isEnabled()) << "playback plays the file unchanged";
    EXPECT_FALSE(activeColours(widgets().leftPitchMeter));
}

TEST_F(WindowControlsTest, StoredParametersComeBackOnlyWhenTheSettingsAreKept)
{
    ui.window.reset();
    ui.folder.write([](AppSettings& s) {
        s.firstExecution = false;
        s.delayValue = 120;
        s.pitchValue = -30;
        s.volumePercent = 70;
        s.algorithm = PitchAlgorithm::FrequencyDomain;
    });
    window = &ui.open();
    EXPECT_EQ(form().delaySlider->value(), 120);
    EXPECT_EQ(form().delayValEdit->text(), QStringLiteral("120 ms"));
    EXPECT_FLOAT_EQ(window->processor().delayMs(), 120.0f);
    EXPECT_EQ(form().pitchSlider->value(), -30);
    EXPECT_EQ(form().pitchValEdit->text(), QStringLiteral("-30 %"));
    EXPECT_EQ(form().volumeSlider->value(), 70);
    EXPECT_FLOAT_EQ(window->engine().targetGain(), 0.7f);
    EXPECT_TRUE(form().fpitchBtn->isChecked());
    EXPECT_EQ(window->processor().algorithm(), PitchAlgorithm::FrequencyDomain);

    ui.window.reset();
    ui.folder.write([](AppSettings& s) { s.autoSave = false; });
    window = &ui.open();
    EXPECT_EQ(form().delaySlider->value(), 40);
    EXPECT_EQ(form().pitchSlider->value(), 0);
    EXPECT_EQ(form().volumeSlider->value(), 50);
    EXPECT_TRUE(form().tpitchBtn->isChecked());
    EXPECT_EQ(window->processor().algorithm(), PitchAlgorithm::TimeDomain);
    EXPECT_FLOAT_EQ(window->processor().maxDelayMs(), 200.0f);
    EXPECT_FLOAT_EQ(window->processor().minDelayMs(), 40.0f);
}

TEST_F(WindowControlsTest, AnErrorReportWithoutACodeShowsNothing)
{
    ASSERT_EQ(window->engine().errorCode(), 0);
    ui.prompts.shown.clear();
    emit window->engine().errorRaised();
    apptest::settle();
    EXPECT_TRUE(ui.prompts.shown.empty());
}

TEST_F(WindowControlsTest, WithoutATrayMinimisingKeepsTheWindowReachable)
{
    window->showMinimized();
    apptest::settle();
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->closing().confirmOnClose());
    window->showNormal();
    apptest::settle();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowControlsTest, HelpWithoutAViewerSaysSo)
{
    ui.prompts.shown.clear();
    QTest::mouseClick(form().helpButton, Qt::LeftButton);
    ASSERT_EQ(ui.prompts.shown.size(), 1u);
    EXPECT_EQ(ui.prompts.shown.front().kind, UserPrompt::Kind::Critical);
    EXPECT_EQ(ui.prompts.shown.front().text,
              QString::fromUtf8("Não foi possível carregar o ficheiro de ajuda do Tonvera Pro"));
}

TEST_F(WindowControlsTest, LatchedFileButtonsAreGivenBackTheirModesLook)
{
    window->setMode(Idle);
    apptest::settle();
    QTest::mouseClick(widgets().recordButton, Qt::LeftButton);
    EXPECT_EQ(widgets().recordButton->state(), State::Active);
    apptest::settle();
    EXPECT_EQ(widgets().recordButton->state(), State::Enabled);
    EXPECT_EQ(window->mode(), Idle);
}

} // namespace
