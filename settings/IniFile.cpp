#include "IniFile.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Section and key names are compared as QSettings compares them on this
// platform: ignoring case on Windows, exactly elsewhere.
QString lookupForm(const QString& name)
{
#ifdef Q_OS_WIN
    return name.toLower();
#else
    return name;
#endif
}

// One logical line: [start, end), with the first '=' outside quotes.
struct Line {
    int start = 0;
    int end = 0;
    int equals = -1;
};

// Finds the next logical line from pos on. A line ends at a line break or at
// a ';' outside quotes (the rest is a comment); a quoted value may run over
// several lines and a backslash takes the next character with it (so a
// backslash at the end of a line continues the value). Blank lines and
// comment lines are skipped; leading blanks are not part of the line.
bool nextLine(const QByteArray& d, int& pos, Line& line)
{
    const int n = d.size();
    int start = pos;
    while (start < n && isBlank(d[start]))
        ++start;
    int i = start;
    int equals = -1;
    bool quoted = false;
    bool ended = false;
    while (i < n && !ended) {
        const char c = d[i++];
        switch (c) {
        case '=':
            if (!quoted && equals < 0)
                equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == start + 1)
                ++start;  // still before the line: a blank line or a comment's end
            else if (!quoted)
                ended = true;
            break;
        case '\\':
            if (i < n) {
                const char escaped = d[i++];
                // "\r\n" and "\n\r" after a backslash count as one break.
                if (i < n && isLineBreak(escaped) && isLineBreak(d[i]) && d[i] != escaped)
                    ++i;
            }
            break;
        case '"':
            quoted = !quoted;
            break;
        case ';':
            if (i == start + 1) {
                while (i < n && !isLineBreak(d[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                ended = true;
            }
            break;
        default:
            break;
        }
    }
    if (ended)
        --i;  // the break or ';' belongs to what follows
    pos = i;
    line = {start, i, equals};
    return i > start;
}

// Section and key names: '\' separates groups, %XX and %UXXXX are escaped
// characters, every other byte is a Latin-1 character.
QString unescapeName(const QByteArray& d, int from, int to)
{
    QString name;
    int i = from;
    while (i < to) {
        const char c = d[i];
        if (c == '\\') {
            name += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < to) {
            const bool wide = d[i + 1] == 'U';
            const int first = wide ? i + 2 : i + 1;
            const int digits = wide ? 4 : 2;
            if (first + digits <= to) {
                int code = 0;
                bool ok = true;
                for (int k = first; k < first + digits && ok; ++k) {
                    const int v = hexValue(d[k]);
                    ok = v >= 0;
                    code = code * 16 + v;
                }
                if (ok) {
                    name += QChar(static_cast<ushort>(code));
                    i = first + digits;
                    continue;
                }
            }
        }
        name += QLatin1Char(c);
        ++i;
    }
    return name;
}

// The text after '=': quotes keep blanks and commas, backslash escapes as in
// C (\xHHHH and octal give one UTF-16 unit), unquoted commas make a list.
// Runs of plain bytes are UTF-8. Blanks at the end of an unquoted item are
// dropped unless they came from an escape.
class ValueParser {
public:
    ValueParser(const QByteArray& d, int from, int to) : d_(d), i_(from), to_(to) {}

    QVariant parse()
    {
        skipBlanks();
        while (i_ < to_) {
            const char c = d_[i_];
            if (c == '\\')
                escape();
            else if (c == '"')
                quote();
            else if (c == ',' && !inQuotes_)
                nextItem();
            else
                plainRun();
        }
        if (!itemQuoted_)
            chopTrailingBlanks();
        if (!isList_)
            return current_;
        items_.append(current_);
        return items_;
    }

private:
    void skipBlanks()
    {
        while (i_ < to_ && (d_[i_] == ' ' || d_[i_] == '\t'))
            ++i_;
        keepFrom_ = current_.size();
    }

    void chopTrailingBlanks()
    {
        int n = current_.size();
        while (n > keepFrom_ && (current_[n - 1] == QLatin1Char(' ') || current_[n - 1] == QLatin1Char('\t')))
            --n;
        current_.truncate(n);
    }

    void escape()
    {
        ++i_;
        if (i_ >= to_)
            return;
        const char c = d_[i_++];
        static const char simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                         {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
        for (const auto& s : simple) {
            if (c == s[0]) {
                current_ += QLatin1Char(s[1]);
                keepFrom_ = current_.size();
                return;
            }
        }
        if (c == 'x' && i_ < to_ && hexValue(d_[i_]) >= 0) {
            unsigned code = 0;
            while (i_ < to_ && hexValue(d_[i_]) >= 0)
                code = (code << 4) | unsigned(hexValue(d_[i_++]));
            current_ += QChar(static_cast<ushort>(code & 0xFFFFu));
        } else if (isOctal(c)) {
            unsigned code = unsigned(c - '0');
            while (i_ < to_ && isOctal(d_[i_]))
                code = (code << 3) | unsigned(d_[i_++] - '0');
            current_ += QChar(static_cast<ushort>(code & 0xFFFFu));
        } else if (isLineBreak(c)) {
            if (i_ < to_ && isLineBreak(d_[i_]) && d_[i_] != c)
                ++i_;  // "\r\n" or "\n\r": one continued line
        }
        // Any other escaped character is dropped with its backslash.
        keepFrom_ = current_.size();
    }

    void quote()
    {
        ++i_;
        itemQuoted_ = true;
        inQuotes_ = !inQuotes_;
        if (!inQuotes_)
            skipBlanks();
    }

    void nextItem()
    {
        if (!itemQuoted_)
            chopTrailingBlanks();
        if (!isList_) {
            isList_ = true;
            items_.clear();
        }
        items_.append(current_);
        current_.clear();
        itemQuoted_ = false;
        ++i_;
        skipBlanks();
    }

    void plainRun()
    {
        int j = i_ + 1;
        while (j < to_ && d_[j] != '\\' && d_[j] != '"' && d_[j] != ',')
            ++j;
        current_ += QString::fromUtf8(d_.constData() + i_, j - i_);
        i_ = j;
    }

    const QByteArray& d_;
    int i_;
    const int to_;
    QString current_;
    QStringList items_;
    int keepFrom_ = 0;
    bool inQuotes_ = false;
    bool itemQuoted_ = false;
    bool isList_ = false;
};

const QLatin1String kTextForm("@String(");

// "@Name(...)" is a typed value; "@@..." is text that starts with '@', and
// "@String(...)" is text too (QSettings writes text holding a NUL so).
bool isTyped(const QString& s)
{
    if (s.size() < 3 || s[0] != QLatin1Char('@') || !s.endsWith(QLatin1Char(')')) || s.startsWith(kTextForm))
        return false;
    int i = 1;
    while (i < s.size() && s[i].isLetter())
        ++i;
    return i > 1 && i < s.size() && s[i] == QLatin1Char('(');
}

QString asText(const QString& s)
{
    if (s.startsWith(QLatin1String("@@")))
        return s.mid(1);
    if (s.startsWith(kTextForm) && s.endsWith(QLatin1Char(')')))
        return s.mid(kTextForm.size(), s.size() - kTextForm.size() - 1);
    return s;
}

// What a line's value stands for, and whether it is in a typed form.
QVariant plainValue(const QVariant& parsed, bool* typed)
{
    *typed = false;
    if (parsed.type() == QVariant::StringList) {
        QStringList items = parsed.toStringList();
        for (QString& item : items) {
            *typed = *typed || isTyped(item);
            item = asText(item);
        }
        return items;
    }
    const QString text = parsed.toString();
    *typed = isTyped(text);
    return asText(text);
}

// A header's name: "[General]" is the root, "[%General]" a section called
// "General"; other names are unescaped like keys.
QString sectionName(const QByteArray& raw)
{
    const QByteArray name = raw.trimmed();
    if (qstricmp(name.constData(), "general") == 0)
        return QString();
    if (qstricmp(name.constData(), "%general") == 0)
        return QString::fromLatin1(name.constData() + 1);
    return unescapeName(name, 0, name.size());
}

}  // namespace

IniFile::IniFile(const QByteArray& content)
{
    int pos = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;  // a UTF-8 byte-order mark
    QString section;
    Line line;
    while (nextLine(content, pos, line)) {
        if (content[line.start] == '[') {
            // Looked for within the line only: a file of unclosed headers
            // would otherwise be searched to its end once per line.
            const char* first = content.constData() + line.start;
            const char* found = std::find(first, content.constData() + line.end, ']');
            int close = line.start + int(found - first);
            if (close >= line.end) {
                headersClosed_ = false;
                close = line.end;
            }
            section = sectionName(content.mid(line.start + 1, close - line.start - 1));
            sections_[lookupForm(section)];
            continue;
        }
        if (line.equals < 0) {
            sections_[lookupForm(section)].malformed = true;
            continue;
        }
        int keyEnd = line.equals;
        while (keyEnd > line.start && (content[keyEnd - 1] == ' ' || content[keyEnd - 1] == '\t'))
            --keyEnd;
        const QString key = unescapeName(content, line.start, keyEnd);
        bool typed = false;
        const QVariant value = plainValue(ValueParser(content, line.equals + 1, line.end).parse(), &typed);
        addEntry(section, key, value, typed);
    }
}

void IniFile::addEntry(const QString& section, const QString& key, const QVariant& value, bool typed)
{
    const QString fullKey = section.isEmpty() ? key : section + QLatin1Char('/') + key;
    SectionState& state = sections_[lookupForm(section)];
    if (!values_.contains(lookupForm(fullKey)))
        state.keys.append(key);
    values_.insert(lookupForm(fullKey), value);
    if (typed)
        state.typedValue = true;
}

QStringList IniFile::keys(const QString& section) const
{
    return sections_.value(lookupForm(section)).keys;
}

QVariant IniFile::value(const QString& section, const QString& key, const QVariant& fallback) const
{
    const QString fullKey = section.isEmpty() ? key : section + QLatin1Char('/') + key;
    return values_.value(lookupForm(fullKey), fallback);
}

bool IniFile::sectionWellFormed(const QString& section) const
{
    return !sections_.value(lookupForm(section)).malformed;
}

bool IniFile::sectionHoldsTypedValue(const QString& section) const
{
    return sections_.value(lookupForm(section)).typedValue;
}
