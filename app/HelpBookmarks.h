#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

// The pages the user marked in the manual, kept in a small JSON file of our
// own in the user's settings folder ("HelpBookmarks.json" beside Config.ini).
//
// The file holds the marks of both manuals (their addresses name the manual);
// the window shows those of the manual it has open and saves all of them.
// A file that cannot be read or understood loads as an empty list and is
// never overwritten: the next save first moves it aside (".bak") so whatever
// the user had can still be recovered by hand.
//
// GUI thread only.
class HelpBookmarks {
public:
    struct Bookmark {
        QString title;
        QUrl url;
    };

    explicit HelpBookmarks(QString file);

    // Reads the file. A missing file is an empty list and not damage.
    void load();
    // Writes every mark atomically (the old file stays whole until the new
    // one is complete). False, with error(), when nothing could be written;
    // the marks in memory are kept either way.
    bool save();

    const QVector<Bookmark>& all() const { return marks_; }
    // Adds a mark; a page already marked keeps its one mark. False when it
    // was there already.
    bool add(const Bookmark& mark);
    // False when the page was not marked.
    bool remove(const QUrl& url);
    bool contains(const QUrl& url) const;

    const QString& file() const { return file_; }
    // The file could not be read or understood when last loaded, and has not
    // been moved aside yet.
    bool damaged() const { return damaged_; }
    const QString& error() const { return error_; }
    // Where a damaged file was moved by the last save (empty when none).
    const QString& keptAside() const { return keptAside_; }

    static QString fileNameIn(const QString& settingsFolder);

private:
    bool parse(const QByteArray& data);
    QByteArray serialise() const;
    bool moveDamagedAside();

    QString file_;
    QVector<Bookmark> marks_;
    bool damaged_ = false;
    QString error_;
    QString keptAside_;
};
