#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;

// What the file panel asks of a path before it takes it.
namespace FileChecks {
// Not empty, and an existing file (not a folder).
bool isExistingFile(const QString& path);
bool isReadableFile(const QString& path);
bool isWritableFile(const QString& path);
} // namespace FileChecks

// The two ways the user picks a file for the file panel: a WAV file to play,
// and a file to record to. Each runs its dialog, then the checks whose failure
// the user is told about in a message box.
//
// GUI thread only.
class FileChooser {
    // Its texts belong to the window's translation context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // parent: the window the dialogs and messages belong to.
    explicit FileChooser(QWidget* parent);

    // The absolute path of an existing, readable WAV file picked in the open
    // dialog (starting in startFolder, offering places beside the usual ones). Empty when the user gave up or the
    // pick failed a check; the user has then been told why, except for a name
    // that does not exist at all (the dialog's own business).
    QString chooseToOpen(const QString& startFolder, const QStringList& places = {}) const;

    // The absolute path of a file to record to, picked in the save dialog,
    // which proposes folder + the day's next recording name. An existing
    // file must be a writable WAV file. Empty when the user gave up or the
    // pick failed a check (the user has been told why).
    QString chooseForRecording(const QString& folder) const;

private:
    void tell(const QString& text) const;

    QWidget* parent_;
};
