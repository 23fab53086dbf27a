/*
 * Parses a translation source file with one forward-only QXmlStreamReader and provides the small
 * text helpers used to compare a source with its translation. read() passes the same reader down
 * through readContext(), readMessage() and readTranslation(). Each level consumes its own element
 * up to the end tag, which keeps the level above in step. Parse errors stay in the reader and end
 * the loops, so read() checks for them once, after the walk.
 */
#include "Catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace catalogue {

QString Message::describe() const
{
    QString shown = source;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // The two-argument arg() fills both markers in one pass, so a %1 inside the inserted text, as
    // in "Sair do %1", stays as written.
    return QStringLiteral("%1: \"%2\"").arg(context, shown);
}

namespace {

// Reads a <translation> element: its text, or its <numerusform> children.
void readTranslation(QXmlStreamReader& xml, Message& message)
{
    // Read before anything else: the attributes belong to the start tag and are gone once the
    // reader moves on.
    const QString type = xml.attributes().value(QLatin1String("type")).toString();
    if (message.numerus) {
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("numerusform"))
                message.translations << xml.readElementText();
            else
                xml.skipCurrentElement();
        }
    } else {
        message.translations << xml.readElementText();
    }
    // none_of is true for an empty list, so the next statement also asks that at least one form
    // was read.
    const bool allWritten = std::none_of(message.translations.begin(), message.translations.end(),
                                         [](const QString& text) { return text.isEmpty(); });
    message.finished = type.isEmpty() && !message.translations.isEmpty() && allWritten;
}

// Reads one <message> element; the reader stands on its start tag.
Message readMessage(QXmlStreamReader& xml, const QString& context)
{
    Message message;
    message.context = context;
    message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source"))
            message.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            readTranslation(xml, message);
        else
            xml.skipCurrentElement();
    }
    return message;
}

void readContext(QXmlStreamReader& xml, std::vector<Message>& messages)
{
    // A message gets the name read so far, so <name> has to precede the messages of its context.
    QString name;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("name"))
            name = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            messages.push_back(readMessage(xml, name));
        else
            xml.skipCurrentElement();
    }
}

} // namespace

std::vector<Message> read(const QString& tsFile, QString* error)
{
    std::vector<Message> messages;
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(tsFile, file.errorString());
        return messages;
    }
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement() && xml.name() == QLatin1String("TS")) {
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("context"))
                readContext(xml, messages);
            else
                xml.skipCurrentElement();
        }
    } else {
        xml.raiseError(QStringLiteral("not a translation source file"));
    }
    // Messages read before the error are dropped, so a caller never works on part of a file.
    if (xml.hasError()) {
        *error = QStringLiteral("%1, line %2: %3").arg(tsFile).arg(xml.lineNumber()).arg(xml.errorString());
        messages.clear();
    }
    return messages;
}

QStringList placeholders(const QString& text)
{
    // Takes at most two digits: "%12" is one marker, while "%n" and "%0" are none.
    static const QRegularExpression marker(QStringLiteral("%([1-9][0-9]?)"));
    QStringList found;
    auto it = marker.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    // Sorted as text, so "%10" comes before "%2"; that is enough for comparing two lists.
    found.sort();
    return found;
}

QString leadingSpace(const QString& text)
{
    int n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return text.left(n);
}

QString trailingSpace(const QString& text)
{
    // A text of white space alone is returned whole, here and by leadingSpace().
    int n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n).isSpace())
        ++n;
    return text.right(n);
}

} // namespace catalogue
