#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The messages of a Qt translation source (.ts) file, read as the translation
// tools write it.
namespace catalogue {

struct Message {
    QString context;
    QString source;
    // One text, or for a text with a count (%n) one per plural form, in the
    // target language's order (English: one, many).
    QStringList translations;
    bool numerus = false;
    bool finished = false;  // translated and not marked unfinished

    QString describe() const;  // context and source, quoted, for failure lists
};

// Reads a .ts file; an unreadable or malformed file gives an empty list and
// the reason in *error.
std::vector<Message> read(const QString& tsFile, QString* error);

// The %1..%99 placeholders of a text, sorted, each as often as it occurs.
QStringList placeholders(const QString& text);

// The white space a text starts and ends with (spaces, newlines).
QString leadingSpace(const QString& text);
QString trailingSpace(const QString& text);

} // namespace catalogue
