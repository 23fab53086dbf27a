/*
 * Shows the state of a recording on one label that starts hidden. showLive() and showTimeUp() each
 * replace text, tooltip and colour before showing it, so they can follow each other in any order;
 * clear() hides and empties it.
 */
#include "RecordingStatus.h"

#include "RecordingName.h"

#include <QLabel>
#include <QLocale>

#include <algorithm>

// The label is a sibling of area, so area's geometry fits it unchanged, and the shared parent
// deletes it. The geometry is copied once: a later move of area is not followed.
RecordingStatus::RecordingStatus(QWidget* area, InterfaceLanguage::Language language)
    : label_(new QLabel(area->parentWidget()))
    , language_(language)
{
    label_->setObjectName(QStringLiteral("recordingStatusLabel"));
    label_->setGeometry(area->geometry());
    label_->setAlignment(Qt::AlignCenter);
    label_->hide();
}

void RecordingStatus::showLive(int elapsedSeconds, qint64 bytes)
{
    const QString time = duration(elapsedSeconds);
    const QString amount = size(bytes);
    label_->setText(QString::fromUtf8("%1 · %2").arg(time, amount));
    label_->setToolTip(tr("Gravado até agora: %1 (%2)").arg(time, amount));
    // Removes the red that showTimeUp() may have left.
    label_->setStyleSheet(QString());
    label_->show();
    label_->raise();
}

void RecordingStatus::showTimeUp(int limitSeconds)
{
    label_->setText(tr("Tempo esgotado"));
    label_->setToolTip(tr("A gravação parou: chegou ao tempo máximo de gravação (%1).\n"
                          "O biofeedback continua.")
                           .arg(duration(limitSeconds)));
    // Red, as the messages that need a look.
    label_->setStyleSheet(QStringLiteral("color: rgb(170, 20, 20);"));
    label_->show();
    label_->raise();
}

void RecordingStatus::clear()
{
    label_->hide();
    label_->clear();
    label_->setToolTip(QString());
}

// Asks whether the label itself was hidden, not whether it is on screen, so the answer holds even
// while the window is not shown.
bool RecordingStatus::isShown() const { return !label_->isHidden(); }

QString RecordingStatus::text() const { return label_->text(); }

QString RecordingStatus::toolTip() const { return label_->toolTip(); }

QString RecordingStatus::duration(int seconds)
{
    // Negative times count as zero. Examples: 65 gives "1:05", 3725 gives "1:02:05".
    seconds = std::max(seconds, 0);
    const QChar zero(QLatin1Char('0'));
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, zero)
            .arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
}

QString RecordingStatus::size(qint64 bytes) const
{
    // SI units step by 1000, not 1024, with one decimal place.
    return interfaceLocale(language_).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}
