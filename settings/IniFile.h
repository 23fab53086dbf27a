#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// A settings file as the store reads it: the INI dialect QSettings writes
// (sections, key=value lines, ';' comments, quoted values, backslash escapes,
// unquoted comma lists, text as UTF-8), parsed by our own code.
//
// QSettings turns values written as "@Variant(...)" and its other typed forms
// into objects while it parses, before the store can look at them: a few
// hand-made bytes there allocate gigabytes or recurse until the stack runs
// out. This reader never builds anything from such a value; it keeps the
// text and marks the section, so the store can refuse the file. The store
// itself never writes them.
//
// Plain value type; any thread, one object per thread.
class IniFile {
public:
    explicit IniFile(const QByteArray& content);

    // The value of key in section ("" is the keys before any section): a
    // QString, or a QStringList for an unquoted comma-separated list. The
    // fallback when the key is absent. The last line for a key wins.
    QVariant value(const QString& section, const QString& key, const QVariant& fallback = QVariant()) const;

    // The keys of a section, in the order they first appear.
    QStringList keys(const QString& section) const;

    // Every section header in the file is closed by ']'.
    bool headersClosed() const { return headersClosed_; }
    // Every line of the section is a key=value pair (comments aside).
    bool sectionWellFormed(const QString& section) const;
    // A value in the section has one of QSettings' typed forms, "@Name(...)".
    // Two forms stand for text and read as such: "@@..." (an escaped '@') and
    // "@String(...)" (how QSettings writes text holding a NUL).
    bool sectionHoldsTypedValue(const QString& section) const;

private:
    struct SectionState {
        bool malformed = false;
        bool typedValue = false;
        QStringList keys;
    };

    void addEntry(const QString& section, const QString& key, const QVariant& value, bool typed);

    QHash<QString, QVariant> values_;  // "section/key" (or "key" for the root) -> value
    QHash<QString, SectionState> sections_;
    bool headersClosed_ = true;
};
