#include "HelpCollection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>

HelpCollection::HelpCollection(QString shippedCollection, QString cacheFolder)
    : shipped_(std::move(shippedCollection))
    , cache_(std::move(cacheFolder))
{
}

QString HelpCollection::prepare(Copy when)
{
    error_.clear();
    copied_ = false;
    if (!QFileInfo(shipped_).isFile()) {
        error_ = QStringLiteral("no help collection at %1").arg(shipped_);
        return {};
    }
    // An empty or relative cache folder would point at wherever the process
    // happens to run; old copies are removed there, so refuse it.
    if (cache_.isEmpty() || QDir::isRelativePath(cache_)) {
        error_ = QStringLiteral("the help cache folder '%1' is not an absolute path").arg(cache_);
        return {};
    }

    if (!QDir().mkpath(cache_)) {
        error_ = QStringLiteral("cannot create the help cache folder %1").arg(cache_);
        return {};
    }
    QLockFile lock(QDir(cache_).filePath(QStringLiteral("copy.lock")));
    if (!lock.tryLock(10000)) {
        error_ = QStringLiteral("the help cache folder %1 stays locked").arg(cache_);
        return {};
    }

    const QStringList files = shippedFiles();
    const QString stamp = stampOf(files);
    if (when == Copy::IfChanged && copyIsCurrent(files, stamp))
        return copyPath();

    removeOldCopy();
    // The stamp goes last: a copy cut short leaves no stamp and is made again.
    if (!copyFiles(files) || !writeStamp(stamp))
        return {};
    copied_ = true;
    return copyPath();
}

QStringList HelpCollection::shippedFiles() const
{
    // The collection names its documentation files relative to itself, so
    // they travel together; the .qch files of the folder are all it can name.
    const QFileInfo collection(shipped_);
    QStringList files{collection.absoluteFilePath()};
    const QDir folder = collection.absoluteDir();
    for (const QString& name : folder.entryList({QStringLiteral("*.qch")}, QDir::Files, QDir::Name))
        files.append(folder.absoluteFilePath(name));
    return files;
}

QString HelpCollection::stampOf(const QStringList& files) const
{
    QStringList lines;
    for (const QString& file : files) {
        const QFileInfo info(file);
        lines.append(QStringLiteral("%1\t%2\t%3")
                         .arg(info.fileName())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool HelpCollection::copyIsCurrent(const QStringList& files, const QString& stamp) const
{
    QFile stampFile(QDir(cache_).filePath(stampFileName()));
    if (!stampFile.open(QIODevice::ReadOnly) || QString::fromUtf8(stampFile.readAll()) != stamp)
        return false;
    for (const QString& file : files) {
        if (!QFileInfo(QDir(cache_).filePath(QFileInfo(file).fileName())).isFile())
            return false;
    }
    return true;
}

void HelpCollection::removeOldCopy() const
{
    // Only what this class and the help engine put there: the stamp, the
    // collection and documentation files, and the engine's hidden folders
    // (the search index lives in ".<collection name>").
    QDir folder(cache_);
    if (!folder.exists())
        return;
    folder.remove(stampFileName());
    for (const QString& name :
         folder.entryList({QStringLiteral("*.qhc"), QStringLiteral("*.qch")}, QDir::Files | QDir::Hidden))
        folder.remove(name);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1Char('.')))
            QDir(folder.filePath(name)).removeRecursively();
    }
}

bool HelpCollection::copyFiles(const QStringList& files)
{
    for (const QString& file : files) {
        const QString target = QDir(cache_).filePath(QFileInfo(file).fileName());
        QFile::remove(target);
        if (!QFile::copy(file, target)) {
            error_ = QStringLiteral("cannot copy %1 to %2").arg(file, target);
            return false;
        }
        // A copy of a read-only installed file is read-only too, and the
        // engine must write to it.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
    return true;
}

bool HelpCollection::writeStamp(const QString& stamp)
{
    QSaveFile file(QDir(cache_).filePath(stampFileName()));
    if (!file.open(QIODevice::WriteOnly) || file.write(stamp.toUtf8()) < 0 || !file.commit()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

QString HelpCollection::copyPath() const
{
    return QDir(cache_).filePath(QFileInfo(shipped_).fileName());
}
