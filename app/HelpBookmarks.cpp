/*
 * Keeps a list of titled manual addresses in memory and moves it to and from a JSON file. Loading
 * feeds each parsed entry through the same duplicate check as a mark added later, so an address
 * occurs once in the list. Changes stay in memory until a save. A failed load sets a flag that the
 * next save consults before it writes, so loading has to come before saving for an unreadable file
 * to be noticed.
 */
#include "HelpBookmarks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QLatin1String kMarks("bookmarks");
const QLatin1String kTitle("title");
const QLatin1String kUrl("url");
const QLatin1String kVersion("version");
constexpr int kFormatVersion = 1;

} // namespace

HelpBookmarks::HelpBookmarks(QString file)
    : file_(std::move(file))
{
}

QString HelpBookmarks::fileNameIn(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("HelpBookmarks.json"));
}

void HelpBookmarks::load()
{
    marks_.clear();
    damaged_ = false;
    error_.clear();
    QFile f(file_);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        damaged_ = true;
        error_ = f.errorString();
        return;
    }
    // Parsing adds marks as it goes, so a bad third entry leaves two behind; clearing them makes a
    // load all or nothing.
    if (!parse(f.readAll())) {
        marks_.clear();
        damaged_ = true;
    }
}

bool HelpBookmarks::parse(const QByteArray& data)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        error_ = parseError.errorString();
        return false;
    }
    const QJsonValue list = doc.object().value(kMarks);
    if (!list.isArray()) {
        error_ = QStringLiteral("no list of bookmarks");
        return false;
    }
    for (const QJsonValue& entry : list.toArray()) {
        const QJsonObject mark = entry.toObject();
        const QUrl url(mark.value(kUrl).toString(), QUrl::StrictMode);
        // An entry that is not an object converts to an empty one. One bad entry rejects the whole
        // list.
        if (!entry.isObject() || !url.isValid() || url.scheme() != QLatin1String("qthelp")) {
            error_ = QStringLiteral("a bookmark without a manual page address");
            return false;
        }
        // A repeated address is dropped here without an error, and the first title stays.
        add({mark.value(kTitle).toString(), url});
    }
    return true;
}

QByteArray HelpBookmarks::serialise() const
{
    QJsonArray list;
    for (const Bookmark& mark : marks_)
        list.append(QJsonObject{{kTitle, mark.title}, {kUrl, mark.url.toString()}});
    return QJsonDocument(QJsonObject{{kVersion, kFormatVersion}, {kMarks, list}}).toJson(QJsonDocument::Indented);
}

bool HelpBookmarks::save()
{
    error_.clear();
    keptAside_.clear();
    if (!QDir().mkpath(QFileInfo(file_).absolutePath())) {
        error_ = QStringLiteral("cannot create the folder %1").arg(QFileInfo(file_).absolutePath());
        return false;
    }
    // This must come before the commit below, which replaces whatever stands at this path. If the
    // damaged file has since disappeared, there is nothing to move.
    if (damaged_ && QFile::exists(file_) && !moveDamagedAside())
        return false;

    QSaveFile out(file_);
    // Until the commit succeeds the target is untouched. If writing fails after the move, the flag
    // stays set, but the next save finds no file and skips the move.
    if (!out.open(QIODevice::WriteOnly) || out.write(serialise()) < 0 || !out.commit()) {
        error_ = out.errorString();
        return false;
    }
    damaged_ = false;
    return true;
}

bool HelpBookmarks::moveDamagedAside()
{
    // An earlier damaged file already kept aside is not replaced.
    if (!QFileInfo(file_).isFile()) {
        error_ = QStringLiteral("%1 is not a file").arg(file_);
        return false;
    }
    QString aside = file_ + QStringLiteral(".bak");
    // If "HelpBookmarks.json.bak" is taken, the local time down to milliseconds goes before
    // ".bak".
    if (QFile::exists(aside))
        aside = file_ + QStringLiteral(".%1.bak").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz")));
    if (!QFile::rename(file_, aside)) {
        error_ = QStringLiteral("cannot move the unreadable %1 aside to %2").arg(file_, aside);
        return false;
    }
    keptAside_ = aside;
    return true;
}

bool HelpBookmarks::add(const Bookmark& mark)
{
    if (contains(mark.url))
        return false;
    marks_.append(mark);
    return true;
}

bool HelpBookmarks::remove(const QUrl& url)
{
    for (int i = 0; i < marks_.size(); ++i) {
        if (marks_[i].url == url) {
            // Stopping at the first match is enough because addresses are unique, and the loop
            // never continues over shifted indexes.
            marks_.remove(i);
            return true;
        }
    }
    return false;
}

bool HelpBookmarks::contains(const QUrl& url) const
{
    for (const Bookmark& mark : marks_) {
        if (mark.url == url)
            return true;
    }
    return false;
}
