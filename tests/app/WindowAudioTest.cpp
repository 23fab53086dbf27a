// The window driving the real engine on a private JACK dummy server: the
// start-up paths (first run, devices that no longer open, automatic start),
// starting and stopping feedback, changes during a run, and a failed start.
#include "JackWindowTest.h"
#include "ActionButton.h"
#include "AudioOperations.h"
#include "DrawPlots.h"
#include "EffectProcessor.h"
#include "Evento.h"
#include "FeedbackControls.h"
#include "MainWindow.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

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

    EXPECT_EQ(ui.prompts.texts(), QStringList{QString::fromUtf8(kDeviceError)});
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
        s.timeVis = true;
    });
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_TRUE(window.engine().isRunning());
    EXPECT_TRUE(window.plots().timeVisible()) << "the open plot panel draws during an automatic run";
    EXPECT_FALSE(window.plots().specVisible());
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

TEST_F(WindowAudioTest, TwoStartRequestsPostedBackToBackAreCarriedOutOnce)
{
    MainWindow& window = openWithJack();
    ASSERT_EQ(window.mode(), Idle);
    int starts = 0;
    window.dispatch().on(WindowEvent::StartFeedback, [&] {
        ++starts;
        window.feedback().startFeedback();
    });

    window.start_feedback();
    window.start_feedback();
    apptest::settle();

    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(window.engine().isRunning());
    EXPECT_EQ(window.mode(), Feedback);
}

TEST_F(WindowAudioTest, ChangesDuringARunReachTheRunningEngine)
{
    MainWindow& window = openWithJack();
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

TEST_F(WindowAudioTest, AFailedStartShowsTheEnginesMessageAndLeavesTheWindowIdle)
{
    MainWindow& window = openWithJack();
    ASSERT_EQ(window.mode(), Idle);
    window.engine().config.sampleRate = 44100;  // the server runs at 22050 Hz

    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    apptest::settle();

    EXPECT_EQ(ui.prompts.texts(),
              QStringList{QString::fromUtf8("Não foi possível inicializar o processamento de áudio.")});
    EXPECT_EQ(ui.prompts.shown.front().title, QStringLiteral("Tonvera Pro"));
    EXPECT_FALSE(window.engine().isRunning());
    EXPECT_EQ(window.mode(), Idle);
    EXPECT_EQ(window.widgets().startFeedbackButton->state(), ActionButton::Enabled);
}

} // namespace
