/*
 * Builds a pale yellow bar over the top of another widget, showing the running feedback's values
 * and a stop button. It starts hidden; showRunning fills in the text, places the bar and starts a
 * one-shot timer, and both the timer and the button lead to dismiss.
 */
#include "AutoStartNotice.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMargin = 6;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 26;

} // namespace

AutoStartNotice::AutoStartNotice(QWidget* parent, const QWidget* over, std::function<void()> stop)
    : QFrame(parent)
    , over_(over)
    , stop_(std::move(stop))
    , title_(new QLabel(this))
    , details_(new QLabel(this))
    , stopButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("autoStartNotice"));
    setFrameShape(QFrame::Box);
    // A child widget does not paint its own background by default; without this the covered widget
    // would show through.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc8));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    title_->setObjectName(QStringLiteral("autoStartTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setText(tr("O biofeedback começou automaticamente"));
    details_->setObjectName(QStringLiteral("autoStartDetails"));
    details_->setWordWrap(true);

    stopButton_->setObjectName(QStringLiteral("autoStartStopButton"));
    stopButton_->setText(tr("Parar"));
    stopButton_->setToolTip(tr("Parar o biofeedback"));
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        // The notice is hidden and its timer stopped before stop_ runs.
        dismiss();
        if (stop_)
            stop_();
    });

    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShownMs);
    connect(&hideTimer_, &QTimer::timeout, this, &AutoStartNotice::dismiss);
    layOut();
    hide();
}

void AutoStartNotice::showRunning(const Running& running)
{
    details_->setText(tr("Atraso %1 ms · Pitch %2 % · Volume %3 % · %4")
                          .arg(running.delayMs)
                          .arg(running.pitch)
                          .arg(running.volume)
                          .arg(running.algorithm));
    layOut();
    show();
    raise();
    // Starting an active timer restarts it, so a repeated call gets the full 8000 ms again.
    hideTimer_.start();
}

// Over the top of the covered widget, wherever the window's layout has put it.
void AutoStartNotice::layOut()
{
    // These coordinates are relative to over_'s own parent, so over_ must be a direct child of the
    // notice's parent.
    setGeometry(over_->x(), over_->y(), over_->width(), kHeight);
    // At a width of 400 the text gets 400 - 18 - 76 = 306 pixels, from 6 to 312, and the button
    // starts at 318.
    const int textWidth = width() - 3 * kMargin - kButtonWidth;
    title_->setGeometry(kMargin, 4, textWidth, 18);
    details_->setGeometry(kMargin, 22, textWidth, kHeight - 26);
    stopButton_->setGeometry(width() - kMargin - kButtonWidth, (kHeight - kButtonHeight) / 2, kButtonWidth,
                             kButtonHeight);
}

void AutoStartNotice::dismiss()
{
    hideTimer_.stop();
    hide();
}
