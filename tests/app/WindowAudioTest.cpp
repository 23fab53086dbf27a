// The window driving the real engine on a private JACK dummy server: the
// start-up paths (first run, devices that no longer open, automatic start),
// starting and stopping feedback, changes during a run, and a failed start.
#include "JackWindowTest.h"
#include "ActionButton.h"
#include "AudioEngine.h"
#include "LivePlots.h"
#include "EffectProcessor.h"
#include "WindowEvent.h"
#include "FeedbackControls.h"
#include "MainWindow.h"
#include "RunController.h"
#include "SliderScale.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

const char* const kDeviceError =
    "Ocorreu um erro ao carregar as definições dos dispositivos\nde áudio utilizados pelo Tonvera Pro.\n"
    "Por favor seleccione um dispositivo compatível do menu de opções da aplicação.";

class WindowAudioTest : public apptest::JackWindowTest {
protected:
    bool waitForMode(int mode) { return apptest::waitFor([&] { return ui.window->mode() == mode; }); }

};

TEST_F(WindowAudioTest, FirstRunStaysWithoutDevicesUntilTheOptionsAreConfirmed)
{
    int openings = 0;
    ui.dialogs.setHandler([&](QDialog* dialog) {
        if (++openings > 1) {
            dialog->reject();
            return;
        }
        // A fresh start proposes the server's own devices; the user confirms.
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okBtn"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ui.window->mode(), NoDevices);
        ok->click();
    });
    MainWindow& window = ui.open();

    EXPECT_EQ(openings, 1);
    ASSERT_EQ(ui.prompts.texts().size(), 1) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_TRUE(ui.prompts.texts().front().startsWith(QStringLiteral("Bem vindo ao Tonvera Pro.")));
    EXPECT_EQ(window.mode(), Idle);
    EXPECT_FALSE(window.settings().firstExecution);
    EXPECT_TRUE(window.form().paramGroupBox->isEnabled());
    EXPECT_EQ(window.widgets().startFeedbackButton->state(), ActionButton::Enabled);
}

TEST_F(WindowAudioTest, StoredDevicesThatNoLongerOpenAreReportedAndAutoStartWaits)
{
    // The server runs at 22050 Hz: a stored 44100 Hz set-up cannot open.
    MainWindow& window = openWithJack([](AppSettings& s) {
        s.sampleRate = 44100;
        s.autoStart = true;
    });

    // The cause, in place of the general "error loading the settings"; the
    // options button is the default, and answering it opens the dialog.
    ASSERT_EQ(ui.prompts.shown.size(), 1u) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_EQ(ui.prompts.texts(), QStringList{QStringLiteral("O servidor corre a 22050 Hz; escolha 22050 Hz nas "
                                                             "Opções (as definições pedem 44100 Hz), ou reinicie "
                                                             "o servidor JACK a 44100 Hz.")});
    EXPECT_NE(ui.prompts.texts().front(), QString::fromUtf8(kDeviceError));
    EXPECT_EQ(ui.prompts.shown.front().kind, UserPrompt::Kind::Warning);
    EXPECT_TRUE(apptest::waitFor([&] { return !ui.dialogs.seen.isEmpty(); }));
    EXPECT_EQ(ui.dialogs.seen, QStringList{QStringLiteral("AppOptions")});
    EXPECT_TRUE(window.settings().settingsInvalid);
    EXPECT_EQ(window.mode(), NoDevices);
    apptest::waitFor([] { return false; }, 200);
    EXPECT_FALSE(window.engine().isRunning()) << "autoStart is not honoured with unusable devices";
}

TEST_F(WindowAudioTest, AutoStartRunsFeedbackOnceTheWindowIsUpAndTheStopButtonEndsIt)
{
    MainWindow& window = openWithJack([](AppSettings& s) {
        s.autoStart = true;
        s.timePlotVisible = true;
    });
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_TRUE(window.engine().isRunning());
    EXPECT_TRUE(window.plots().timeVisible()) << "the open plot panel draws during an automatic run";
    EXPECT_FALSE(window.plots().spectrumVisible());
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_TRUE(ui.dialogs.seen.isEmpty());
    EXPECT_EQ(window.widgets().startFeedbackButton->state(), ActionButton::Active);
    EXPECT_EQ(window.widgets().stopFeedbackButton->state(), ActionButton::Enabled);

    // The delay really heard, beside the slider's.
    QLabel* real = window.form().realDelayLabel;
    EXPECT_TRUE(real->isEnabled());
    const QRegularExpressionMatch figure = QRegularExpression(QStringLiteral("^≈ (\\d+) ms$")).match(real->text());
    ASSERT_TRUE(figure.hasMatch()) << real->text().toStdString();
    EXPECT_NEAR(figure.captured(1).toDouble(), window.engine().totalLatencyMs(), 0.5);
    EXPECT_GT(figure.captured(1).toInt(), 40) << "device buffers add to the 40 ms setting";

    QTest::mouseClick(window.widgets().stopFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Idle));
    EXPECT_FALSE(window.engine().isRunning());
    EXPECT_FALSE(real->isEnabled()) << "the last figure stays, greyed";
    EXPECT_EQ(real->text(), figure.captured(0));
    EXPECT_EQ(window.widgets().startFeedbackButton->state(), ActionButton::Enabled);
}

// What listens for runs (the window's clean-up, a log of the session) hears
// each run begin once and end once, however often the start was asked for.
TEST_F(WindowAudioTest, EachRunIsReportedStartedOnceAndEndedOnce)
{
    MainWindow& window = openWithJack();
    ASSERT_EQ(window.mode(), Idle);
    std::vector<RunController::RunKind> started;
    int ended = 0;
    QObject::connect(&window.runs(), &RunController::runStarted,
                     [&](RunController::RunKind kind) { started.push_back(kind); });
    QObject::connect(&window.runs(), &RunController::runEnded, [&] { ++ended; });

    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_EQ(window.runs().startFeedback(), RunController::StartResult::AlreadyRunning);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front(), RunController::RunKind::Feedback);
    EXPECT_EQ(ended, 0);

    QTest::mouseClick(window.widgets().stopFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Idle));
    apptest::settle();
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window.runs().isRunning());
}

TEST_F(WindowAudioTest, TwoStartRequestsPostedBackToBackAreCarriedOutOnce)
{
    MainWindow& window = openWithJack();
    ASSERT_EQ(window.mode(), Idle);
    int starts = 0;
    window.dispatch().on(WindowEventKind::StartFeedback, [&] {
        ++starts;
        window.feedback().startFeedback();
    });

    window.startFeedback();
    window.startFeedback();
    apptest::settle();

    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(window.engine().isRunning());
    EXPECT_EQ(window.mode(), Feedback);
}

TEST_F(WindowAudioTest, ChangesDuringARunReachTheRunningEngine)
{
    // The delay as it always was: the ring on top of the chain's own lag.
    MainWindow& window = openWithJack([](AppSettings& s) { s.compensatedDelay = false; });
    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Feedback));
    const double before = window.engine().totalLatencyMs();

    window.form().bypassCheckBox->setChecked(true);
    window.form().volumeSlider->setValue(20);
    window.form().delaySlider->setValue(140);
    apptest::settle();

    EXPECT_TRUE(window.engine().bypass());
    EXPECT_FALSE(window.form().pitchSlider->isEnabled());
    EXPECT_FLOAT_EQ(window.engine().targetGain(), 0.2f);
    EXPECT_EQ(window.processor().delaySamples(), 2205) << "100 ms more at 22050 Hz";
    EXPECT_TRUE(apptest::waitFor([&] { return window.engine().currentGain() == 0.2f; }, 3000))
        << "the engine ramps to the new volume";
    // The figure follows: 100 ms more delay, less the shifter's lag under bypass.
    const QString shown = window.form().realDelayLabel->text();
    EXPECT_EQ(shown, QStringLiteral("≈ %1 ms").arg(qRound(window.engine().totalLatencyMs())));
    EXPECT_GT(window.engine().totalLatencyMs(), before);
}

// Compensated, the figure beside the slider is the setting whenever the chain
// reaches it, with or without bypass; below that the window names the
// minimum and shades the stretch of the scale it cannot give - worked out
// from the stream settings before a run, from the open stream during one.
// On this server (22050 Hz, 512 frames, 3 buffers) the devices and the JACK
// cycle make 2048 frames and the time-domain shifter 512 more: 116.1 ms.
TEST_F(WindowAudioTest, CompensatedDelayIsWhatTheFigureShowsAndTheMinimumIsNamed)
{
    MainWindow& window = openWithJack([](AppSettings& s) {
        s.compensatedDelay = true;
        s.delayValue = 40;
    });
    auto* note = window.findChild<QLabel*>(QStringLiteral("delayReachNote"));
    auto* band = window.findChild<QWidget*>(QStringLiteral("unreachableDelayBand"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(band, nullptr);
    QSlider* slider = window.form().delaySlider;
    const auto bandEndsAt = [&](int ms) {
        EXPECT_FALSE(band->isHidden());
        EXPECT_NEAR(band->x(), SliderScale::handleCentreX(slider, 40), 1);
        EXPECT_NEAR(band->geometry().right() + 1, SliderScale::handleCentreX(slider, ms), 1) << ms;
    };
    EXPECT_TRUE(window.engine().delayCompensation());
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QString::fromUtf8("mínimo ≈ 117 ms"));
    bandEndsAt(117);

    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_EQ(note->text(), QString::fromUtf8("mínimo ≈ 117 ms"));
    EXPECT_EQ(window.form().realDelayLabel->text(), QString::fromUtf8("≈ 116 ms"));

    slider->setValue(150);
    apptest::settle();
    EXPECT_EQ(window.form().realDelayLabel->text(), QString::fromUtf8("≈ 150 ms"));
    EXPECT_EQ(window.engine().totalLatencyFrames(), 3308) << "150 ms at 22050 Hz";
    EXPECT_EQ(note->text(), QString::fromUtf8("calculado")) << "the devices' part is not measured here";

    window.form().bypassCheckBox->setChecked(true);
    apptest::settle();
    EXPECT_EQ(window.form().realDelayLabel->text(), QString::fromUtf8("≈ 150 ms")) << "bypass keeps the setting";
    bandEndsAt(93);
    slider->setValue(60);
    apptest::settle();
    EXPECT_EQ(note->text(), QString::fromUtf8("mínimo ≈ 93 ms"));
    EXPECT_EQ(window.form().realDelayLabel->text(), QString::fromUtf8("≈ 93 ms"));

    QTest::mouseClick(window.widgets().stopFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Idle));
    window.form().bypassCheckBox->setChecked(false);
    slider->setValue(150);
    apptest::settle();
    EXPECT_TRUE(note->isHidden()) << "reachable and stopped: nothing to say";
    bandEndsAt(117);
}

TEST_F(WindowAudioTest, AFailedStartShowsTheEnginesMessageAndLeavesTheWindowIdle)
{
    MainWindow& window = openWithJack();
    ASSERT_EQ(window.mode(), Idle);
    window.engine().config.sampleRate = 44100;  // the server runs at 22050 Hz

    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    apptest::settle();

    EXPECT_EQ(ui.prompts.texts(), QStringList{QStringLiteral("O servidor corre a 22050 Hz; escolha 22050 Hz nas "
                                                             "Opções (as definições pedem 44100 Hz), ou reinicie "
                                                             "o servidor JACK a 44100 Hz.")});
    ASSERT_EQ(ui.prompts.shown.size(), 1u);
    EXPECT_EQ(ui.prompts.shown.front().title, QStringLiteral("Tonvera Pro"));
    EXPECT_EQ(ui.prompts.shown.front().kind, UserPrompt::Kind::Warning);
    EXPECT_TRUE(ui.dialogs.seen.isEmpty()) << "the box's default button only closes it";
    EXPECT_FALSE(window.engine().isRunning());
    EXPECT_EQ(window.mode(), Idle);
    EXPECT_EQ(window.widgets().startFeedbackButton->state(), ActionButton::Enabled);
}

} // namespace
