#pragma once

#include <QString>

// Hands the help engine a collection it may write to.
//
// The help engine keeps its settings and its full-text search index beside the
// collection file, but an installed collection lives in a read-only system
// folder. So the shipped collection (.qhc) and the documentation files beside
// it (.qch) are copied into a cache folder of the user, and the copy is what
// the engine opens. The copy is made again only when the shipped files change
// (another size or modification time), which also throws away a search index
// built for the old manual. Two copies of the program starting at once take
// turns through a lock file in the cache folder.
//
// GUI thread only (it runs once, while the help launcher is built).
class HelpCollection {
public:
    // shippedCollection: the .qhc next to its .qch files. cacheFolder: a
    // folder used for nothing else (it is created when missing).
    HelpCollection(QString shippedCollection, QString cacheFolder);

    enum class Copy { IfChanged, Always };

    // Brings the copy up to date (Always: makes it again even when the
    // shipped files did not change, for a copy the engine could not open).
    // Returns the path of the collection to open, or an empty string when
    // there is nothing usable (error() says why).
    QString prepare(Copy when = Copy::IfChanged);
    // The last prepare() made a new copy.
    bool copied() const { return copied_; }

    const QString& error() const { return error_; }

    // The record of the shipped files the copy was made from.
    static QString stampFileName() { return QStringLiteral("shipped.stamp"); }

private:
    QStringList shippedFiles() const;
    QString stampOf(const QStringList& files) const;
    bool copyIsCurrent(const QStringList& files, const QString& stamp) const;
    void removeOldCopy() const;
    bool copyFiles(const QStringList& files);
    bool writeStamp(const QString& stamp);
    QString copyPath() const;

    QString shipped_;
    QString cache_;
    QString error_;
    bool copied_ = false;
};
