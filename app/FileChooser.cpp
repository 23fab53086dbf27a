/*
 * Runs the open or save dialog and passes the pick through a chain of checks. A failed check
 * yields an empty path, the same as giving up, so a caller has one thing to test. The checks go
 * from the general to the particular: a real file, then the access rights, then the Wave name. No
 * path is kept between calls.
 */
#include "FileChooser.h"

#include "AppIdentity.h"
#include "AudioEngine.h"
#include "FileDialogs.h"
#include "RecordingName.h"
#include "UserPrompt.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

QString wavFilter()
{
    // A free function has no tr() of its own; going through the class keeps the text in the
    // MainWindow context.
    return FileChooser::tr("Waveform Audio Format (*.wav)");
}

} // namespace

namespace FileChecks {

bool isExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// A folder can be readable too, so this speaks of a file only after isExistingFile() has passed.
bool isReadableFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isReadable();
}

bool isWritableFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isWritable();
}

} // namespace FileChecks

FileChooser::FileChooser(QWidget* parent)
    : parent_(parent)
{
}

QString FileChooser::chooseToOpen(const QString& startFolder, const QStringList& places) const
{
    const QString chosen =
        FileDialogs::getOpenFileName(parent_, tr("Abrir ficheiro de áudio"), startFolder, wavFilter(), places);
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return QString();

    const QString path = QFileInfo(chosen).absoluteFilePath();
    // A name with nothing behind it has left above without a message, so what fails here is in
    // practice a folder.
    if (!FileChecks::isExistingFile(path)) {
        tell(tr("O caminho ou o nome do ficheiro especificado não é válido.\n"));
        return QString();
    }
    if (!FileChecks::isReadableFile(path)) {
        tell(tr("O %1 não possui permissões para ler o ficheiro especificado.").arg(appName()));
        return QString();
    }
    if (!AudioEngine::isWavName(path)) {
        tell(tr("O ficheiro especificado não está no formato Wave."));
        return QString();
    }
    return path;
}

QString FileChooser::chooseForRecording(const QString& folder) const
{
    // The path is joined with Qt's forward slashes and turned back for the dialog: on Windows,
    // C:\Takes becomes C:/Takes for the join, then the whole proposal gets backslashes again.
    const QString proposal = QDir(QDir::fromNativeSeparators(folder))
                                 .filePath(defaultRecordingName(folder, QDate::currentDate()));
    const QString chosen = FileDialogs::getSaveFileName(parent_, tr("Novo ficheiro de gravação"),
                                                        QDir::toNativeSeparators(proposal), wavFilter());
    if (chosen.isEmpty())
        return QString();

    const QFileInfo info(chosen);
    const QString path = info.absoluteFilePath();
    // A name that does not exist yet is left to the engine, which refuses a
    // name without ".wav" when the recording starts.
    if (info.exists()) {
        if (!info.isFile()) {
            tell(tr("O ficheiro especificado não é válido.\n"));
            return QString();
        }
        if (!FileChecks::isWritableFile(path)) {
            tell(tr("O %1 não possui permissões para escrever no ficheiro especificado.").arg(appName()));
            return QString();
        }
        if (!AudioEngine::isWavName(path)) {
            tell(tr("O ficheiro especificado não está no formato Wave."));
            return QString();
        }
    }
    return path;
}

void FileChooser::tell(const QString& text) const
{
    UserPrompt::information(parent_, appName(), text);
}
