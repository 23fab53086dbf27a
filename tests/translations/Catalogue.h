#pragma once

#include <QString>
#include <vector>

// The messages of a Qt translation source (.ts) file, read as the translation
// tools write it.
namespace catalogue {

struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;  // has a translation that is not marked unfinished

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
