#pragma once

#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

class QLabel;
class QWidget;

// The line in the file panel that tells how a recording goes: while it runs,
// the time recorded and the size of the file so far; after the recording
// time ran out (the feedback going on), that it stopped and why. Hidden
// otherwise.
//
// GUI thread only.
class RecordingStatus {
    // Its texts belong to the window's translation context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // Placed over area, in area's parent; language picks the number format.
    RecordingStatus(QWidget* area, InterfaceLanguage::Language language);

    void showLive(int elapsedSeconds, qint64 bytes);
    void showTimeUp(int limitSeconds);
    void clear();

    bool isShown() const;
    QString text() const;
    QString toolTip() const;

    // "m:ss", or "h:mm:ss" from an hour on.
    static QString duration(int seconds);
    // "340 KB", "1,2 MB" in the interface language's number format.
    QString size(qint64 bytes) const;

private:
    QLabel* label_;
    InterfaceLanguage::Language language_;
};
