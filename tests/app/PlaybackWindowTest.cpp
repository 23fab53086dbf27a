// Playback from the window on the real engine and a private JACK dummy
// server: the playback's own controls (position with the file's length,
// pause and resume, seeking with the slider's keys), the plot titles naming
// the played signal, and the automatic start that fades in from silence and
// says what runs, with a stop.
#include "JackWindowTest.h"
#include "ActionButton.h"
#include "AudioEngine.h"
#include "AutoStartNotice.h"
#include "LivePlots.h"
#include "FilePanel.h"
#include "ImageExpand.h"
#include "MainWindow.h"
#include "PlaybackBar.h"
#include "PlotTitles.h"
#include "SampleTap.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <array>
#include <atomic>

#include <gtest/gtest.h>

namespace {

const QString kPlayedTime = QString::fromUtf8("Representação temporal do sinal reproduzido");
const QString kPlayedSpectrum = QString::fromUtf8("Representação espectral do sinal reproduzido");
const QString kInputTime = QString::fromUtf8("Representação temporal do sinal de entrada");
const QString kInputSpectrum = QString::fromUtf8("Representação espectral do sinal de entrada");

// The gain of every cycle as the callback hands it to the plots, with the
// frames run before it; passed on to the plots as well.
class GainLog : public SampleTap {
public:
    explicit GainLog(SampleTap* next) : next_(next) {}

    void pushSamples(int count, const float* samples, float gain) override
    {
        const int n = used_.load(std::memory_order_relaxed);
        if (n < int(entries_.size())) {
            entries_[size_t(n)] = {frames_, gain};
            used_.store(n + 1, std::memory_order_release);
        }
        frames_ += count;
        next_->pushSamples(count, samples, gain);
    }

    struct Entry {
        long long frame;
        float gain;
    };
    int size() const { return used_.load(std::memory_order_acquire); }
    const Entry& operator[](int i) const { return entries_[size_t(i)]; }

private:
    SampleTap* next_;
    std::array<Entry, 8192> entries_{};
    std::atomic<int> used_{0};
    long long frames_ = 0; // the callback's
};

bool textFits(const QLabel* label)
{
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

class PlaybackWindowTest : public apptest::JackWindowTest, public apptest::FileAnswers {
protected:
    PlaybackWindowTest() : FileAnswers(0) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JackWindowTest::SetUp());
        folder = makeTempFolder("window-play");
        ASSERT_FALSE(folder.empty());
        installAnswers();
    }

    void TearDown() override
    {
        stopFeedback();
        ui.window.reset();
        removeAnswers();
        removeTree(folder);
    }

    QString file(const char* name) const { return QString::fromStdString(folder) + QLatin1Char('/') + name; }
    MainWindow& window() { return *ui.window; }
    WindowWidgets& widgets() { return ui.window->widgets(); }

    bool waitForMode(int mode, int timeoutMs = 5000)
    {
        return apptest::waitFor([&] { return ui.window->mode() == mode; }, timeoutMs);
    }

    void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        apptest::settle();
    }

    std::int64_t position() { return window().engine().playPositionFrames(); }

    std::string folder;
    // Outlives the window's run: TearDown stops the engine before it goes.
    std::unique_ptr<GainLog> gainLog;
};

TEST_F(PlaybackWindowTest, APlaybackShowsItsPlaceAndCanPauseResumeAndSeek)
{
    const QString song = file("song.wav");
    ASSERT_TRUE(writeWav16(song.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 250.0, 20.0, 4, 0.5f)));
    openWithJack();
    PlaybackBar& bar = window().playbackBar();
    EXPECT_FALSE(bar.isShown()) << "the playback's controls wait for a playback";
    answers = {song};
    click(widgets().openFileButton);
    click(widgets().playFileButton);
    ASSERT_EQ(window().mode(), Playing) << ui.prompts.texts().join("; ").toStdString();

    ASSERT_TRUE(bar.isShown());
    EXPECT_EQ(bar.positionSlider()->maximum(), 20);
    ASSERT_TRUE(apptest::waitFor([&] { return position() > kRate; }));
    ASSERT_TRUE(apptest::waitFor([&] { return bar.timeLabel()->text() == QStringLiteral("0:01 / 0:20"); }))
        << bar.timeLabel()->text().toStdString();
    EXPECT_TRUE(textFits(bar.timeLabel()));
    EXPECT_TRUE(window().form().fileFrame->rect().contains(bar.timeLabel()->geometry()));
    const QLabel* time = bar.timeLabel();
    EXPECT_LE(time->mapTo(&window(), QPoint(time->width(), 0)).x(), window().width()) << "the time is in sight";

    // Pause: the place holds, and so does the clock once it has ticked.
    click(bar.pauseButton());
    EXPECT_TRUE(window().engine().isPlaybackPaused());
    EXPECT_EQ(bar.pauseButton()->accessibleName(), QString::fromUtf8("Continuar a reprodução"));
    apptest::waitFor([] { return false; }, 150);
    const std::int64_t held = position();
    apptest::waitFor([] { return false; }, 1200);
    EXPECT_EQ(position(), held);
    EXPECT_EQ(window().form().secondsLCD->intValue(), int(held / kRate)) << "the clock shows where the file is";
    EXPECT_EQ(window().mode(), Playing) << "a paused playback is still a playback";
    // Space, the button's shortcut, even with the focus on it: once.
    window().activateWindow();
    QApplication::setActiveWindow(&window());
    bar.pauseButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar.pauseButton(), Qt::Key_Space);
    apptest::settle();
    EXPECT_FALSE(window().engine().isPlaybackPaused());
    EXPECT_EQ(window().mode(), Playing);
    ASSERT_TRUE(apptest::waitFor([&] { return position() > held + kRate / 4; }));

    // The slider's keys: an arrow moves five seconds on.
    bar.positionSlider()->setFocus();
    const int from = bar.positionSlider()->value();
    QTest::keyClick(bar.positionSlider(), Qt::Key_Right);
    const int target = bar.positionSlider()->value();
    EXPECT_EQ(target, from + PlaybackBar::kStepSeconds);
    ASSERT_TRUE(apptest::waitFor([&] { return position() >= std::int64_t(target) * kRate; }));
    EXPECT_LT(position(), std::int64_t(target + 2) * kRate) << "heard from the new place, not before it";

    // End: the last second, then the file's end ends the run.
    QTest::keyClick(bar.positionSlider(), Qt::Key_End);
    ASSERT_TRUE(waitForMode(Idle, 5000)) << "a seek to the end ends the playback";
    EXPECT_FALSE(bar.isShown());
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(PlaybackWindowTest, ThePlotTitlesNameThePlayedSignalDuringAPlayback)
{
    const QString song = file("song.wav");
    ASSERT_TRUE(writeWav16(song.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 250.0, 1.0, 4, 0.5f)));
    openWithJack();
    Ui::guiAppClass& form = window().form();
    EXPECT_EQ(form.timePlotLabelBox->text(), kInputTime);
    answers = {song};
    click(widgets().openFileButton);
    click(widgets().playFileButton);
    ASSERT_EQ(window().mode(), Playing);

    EXPECT_EQ(form.timePlotLabelBox->text(), kPlayedTime);
    EXPECT_EQ(form.spectralLabel->text(), kPlayedSpectrum);
    EXPECT_EQ(widgets().timeHeader->accessibleName(), kPlayedTime);
    EXPECT_TRUE(textFits(form.timePlotLabelBox));
    EXPECT_TRUE(textFits(form.spectralLabel));

    ASSERT_TRUE(waitForMode(Idle, 5000));
    EXPECT_EQ(form.timePlotLabelBox->text(), kInputTime);
    EXPECT_EQ(form.spectralLabel->text(), kInputSpectrum);
    EXPECT_EQ(widgets().spectralHeader->accessibleName(), kInputSpectrum);

    // Feedback shows the input again.
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_EQ(form.timePlotLabelBox->text(), kInputTime);
}

// Both titles fit their headers in both languages, whichever signal they name.
TEST(PlotTitlesText, EveryTitleFitsItsHeader)
{
    apptest::WindowUnderTest ui;
    MainWindow& window = ui.open();
    for (bool played : {false, true}) {
        window.plotTitles().showPlayedSignal(played);
        EXPECT_TRUE(textFits(window.form().timePlotLabelBox)) << played;
        EXPECT_TRUE(textFits(window.form().spectralLabel)) << played;
    }
}

TEST_F(PlaybackWindowTest, AnAutomaticStartFadesInFromSilenceAndItsNoticeStopsIt)
{
    ui.folder.writeJackDevices(kRate, kPeriod, [](AppSettings& s) {
        s.autoStart = true;
        s.delayValue = 200;
        s.pitchValue = -100;
        s.volumePercent = 100;
        s.algorithm = PitchAlgorithm::FrequencyDomain;
    });
    // Built here rather than by open(): the gain log goes in before the
    // start-up event runs the automatic start.
    ui.window = std::make_unique<MainWindow>(InterfaceLanguage::Portuguese, ui.folder.locations());
    gainLog = std::make_unique<GainLog>(&window().plots());
    const GainLog& gains = *gainLog;
    window().engine().setSampleTap(gainLog.get());
    ASSERT_TRUE(waitForMode(Feedback));
    ASSERT_TRUE(apptest::waitFor([&] { return gains.size() > 0 && gains[gains.size() - 1].frame > kRate; }));

    // The first 50 ms far below the stored volume, the whole of it after the ramp.
    float firstFiftyMs = 0.0f;
    float afterRamp = 0.0f;
    for (int i = 0; i < gains.size(); ++i) {
        if (gains[i].frame < kRate / 20)
            firstFiftyMs = std::max(firstFiftyMs, gains[i].gain);
        if (gains[i].frame >= kRate * 6 / 10)
            afterRamp = std::max(afterRamp, gains[i].gain);
    }
    EXPECT_EQ(gains[0].gain, 0.0f) << "the first cycle is silent";
    EXPECT_LE(firstFiftyMs, 0.11f);
    EXPECT_EQ(afterRamp, 1.0f);

    AutoStartNotice& notice = window().autoStartNotice();
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.detailsLabel()->text(),
              QString::fromUtf8("Atraso 200 ms · Pitch -100 % · Volume 100 % · Processamento na frequência"));
    for (const QLabel* label : notice.findChildren<QLabel*>())
        EXPECT_TRUE(textFits(label)) << label->text().toStdString();
    EXPECT_TRUE(window().form().centralwidget->rect().contains(notice.geometry()));

    click(notice.stopButton());
    ASSERT_TRUE(waitForMode(Idle));
    EXPECT_FALSE(window().engine().isRunning());
    EXPECT_FALSE(notice.isVisible());

    // A start by hand needs no notice.
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_FALSE(notice.isVisible());
}

} // namespace
