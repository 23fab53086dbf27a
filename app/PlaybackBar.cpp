/*
 * Ties a pause button, a position slider and a time label to the engine's playback. start() reads
 * the duration, shows the three and starts a timer; on each tick refresh() copies the engine's
 * position to the slider and label, until stop() halts the timer and hides them. In the other
 * direction, slider moves reach the engine through seekTo(), which, like togglePause(), does
 * nothing while the bar is hidden. settingSlider_ tells the bar's own slider changes from the
 * user's, and pendingSeek_ holds a target the engine has not reached yet.
 */
#include "PlaybackBar.h"

#include "AudioEngine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// Refreshes a seek may take to be heard before the slider follows the
// engine again (the reader repositions the file in a few milliseconds).
constexpr int kSeekPatienceRefreshes = 5;
constexpr int kTimeWidth = 104;
constexpr int kTimeMargin = 8;

} // namespace

PlaybackBar::PlaybackBar(AudioEngine& engine, QWidget* controls, QWidget* header)
    : engine_(engine)
    , pauseButton_(new QToolButton(controls))
    , slider_(new QSlider(Qt::Horizontal, controls))
    , time_(new QLabel(header))
{
    const int h = controls->height();
    pauseButton_->setObjectName(QStringLiteral("playbackPauseButton"));
    pauseButton_->setGeometry(0, 0, h, h);
    pauseButton_->setAutoRaise(true);
    pauseButton_->setFocusPolicy(Qt::StrongFocus);
    connect(pauseButton_, &QToolButton::clicked, this, &PlaybackBar::togglePause);

    slider_->setObjectName(QStringLiteral("playbackPositionSlider"));
    // The geometry is worked out once, so the frame must already have its size: 300 wide and 24
    // high puts the slider at 26 with a width of 274.
    slider_->setGeometry(h + 2, 0, controls->width() - h - 2, h);
    slider_->setSingleStep(kStepSeconds);
    slider_->setPageStep(kPageSeconds);
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->setToolTip(tr("Posição na reprodução\nSetas: %1 s\nPageUp/PageDown: %2 s\nHome/End: início / fim")
                            .arg(kStepSeconds)
                            .arg(kPageSeconds));
    slider_->setAccessibleName(tr("Posição na reprodução"));
    connect(slider_, &QSlider::valueChanged, this, &PlaybackBar::sliderValueChanged);
    // During a drag only the label follows the handle; the engine hears of it once, on release.
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) { showPosition(value); });
    connect(slider_, &QSlider::sliderReleased, this, [this] { seekTo(slider_->value()); });

    time_->setObjectName(QStringLiteral("playbackTimeLabel"));
    time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    time_->setToolTip(tr("Posição / duração do ficheiro"));

    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &PlaybackBar::refresh);
    stop();
}

void PlaybackBar::start()
{
    const int rate = std::max(engine_.activeRate(), 1);
    // Rounds up, so a started second counts: 44101 frames at 44100 Hz last 2 s. The rate is at
    // least 1 to keep the division valid.
    durationSeconds_ = (engine_.playFileFrames() + rate - 1) / rate;
    paused_ = false;
    moved_ = false;
    pendingSeek_ = -1;
    // setRange() and setValue() can both emit valueChanged, which must not be taken for a seek.
    settingSlider_ = true;
    slider_->setRange(0, int(std::max<std::int64_t>(durationSeconds_, 1)));
    slider_->setValue(0);
    settingSlider_ = false;
    showPauseState();
    showPosition(0);
    // At the header's right end as the window's layout has sized it by now.
    const QWidget* header = time_->parentWidget();
    time_->setGeometry(header->width() - kTimeWidth - kTimeMargin, 0, kTimeWidth, header->height());
    pauseButton_->show();
    slider_->show();
    time_->show();
    refresh_.start();
}

void PlaybackBar::stop()
{
    refresh_.stop();
    paused_ = false;
    pendingSeek_ = -1;
    showPauseState();
    pauseButton_->hide();
    slider_->hide();
    time_->hide();
}

bool PlaybackBar::isShown() const
{
    // Asks for the slider's own hidden flag, so a hidden parent panel does not make a running
    // playback look ended.
    return !slider_->isHidden();
}

void PlaybackBar::placeInTabChain(QWidget* after, QWidget* before)
{
    QWidget::setTabOrder(after, pauseButton_);
    QWidget::setTabOrder(pauseButton_, slider_);
    QWidget::setTabOrder(slider_, before);
}

void PlaybackBar::togglePause()
{
    if (!isShown())
        return;
    paused_ = !paused_;
    // Resuming does not clear this; only the next start() does.
    moved_ = true;
    engine_.setPlaybackPaused(paused_);
    showPauseState();
}

void PlaybackBar::seekTo(int seconds)
{
    if (!isShown())
        return;
    // Seconds outside the file go to its nearest end.
    const std::int64_t target = std::clamp<std::int64_t>(seconds, 0, durationSeconds_);
    engine_.seekPlayback(target * std::max(engine_.activeRate(), 1));
    pendingSeek_ = target;
    pendingRefreshes_ = 0;
    moved_ = true;
    showPosition(target);
}

QString PlaybackBar::clockText(std::int64_t seconds)
{
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    const QChar zero(QLatin1Char('0'));
    // 65 s reads 1:05 and 3725 s reads 1:02:05; minutes are padded only behind an hour.
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, zero).arg(s % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, zero);
}

std::int64_t PlaybackBar::engineSeconds() const
{
    return engine_.playPositionFrames() / std::max(engine_.activeRate(), 1);
}

void PlaybackBar::refresh()
{
    // A run that has just ended has closed its file: its position reads 0.
    if (slider_->isSliderDown() || !engine_.isRunning())
        return;
    std::int64_t seconds = engineSeconds();
    // After a seek to 40 with the engine still at 12, four refreshes show 40; the fifth, about a
    // second after the seek, gives up and shows 12. A position within one second of the target
    // ends the wait at once.
    if (pendingSeek_ >= 0) {
        // Until the engine has got there, the slider stays where it was put.
        if (std::abs(seconds - pendingSeek_) > 1 && ++pendingRefreshes_ < kSeekPatienceRefreshes)
            seconds = pendingSeek_;
        else
            pendingSeek_ = -1;
    }
    settingSlider_ = true;
    slider_->setValue(int(seconds));
    settingSlider_ = false;
    showPosition(seconds);
}

void PlaybackBar::showPosition(std::int64_t seconds)
{
    time_->setText(clockText(seconds) + QStringLiteral(" / ") + clockText(durationSeconds_));
}

void PlaybackBar::showPauseState()
{
    const QStyle* style = pauseButton_->style();
    // The icon shows what a click will do, not the present state.
    pauseButton_->setIcon(style->standardIcon(paused_ ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    const QString name = paused_ ? tr("Continuar a reprodução") : tr("Pausa na reprodução");
    // Space is the window's shortcut for it while a file plays.
    pauseButton_->setToolTip(QStringLiteral("%1 (%2)").arg(name, QCoreApplication::translate("MainWindow", "Espaço")));
    pauseButton_->setAccessibleName(name);
}

// A key or a click on the groove moves the value at once: that is a seek.
// A drag seeks when the handle is let go.
void PlaybackBar::sliderValueChanged(int value)
{
    // Without the first test every refresh() would seek the engine to the position just read from
    // it.
    if (settingSlider_ || slider_->isSliderDown())
        return;
    seekTo(value);
}
