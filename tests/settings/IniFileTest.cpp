// The store's own INI reader against QSettings, which writes the files and
// read them before: for every file without typed values, both must find the
// same values and the same damage.

#include "IniFile.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Writes the bytes without text translation, so CRLF and lone CR reach QSettings exactly as
// IniFile gets them. The QFile closes on return, which flushes the content before QSettings opens
// the path.
QString scratchPath(const QTemporaryDir& dir, const QByteArray& content)
{
    static int counter = 0;  // a fresh name each time: QSettings caches by path
    const QString path = dir.filePath(QStringLiteral("f%1.ini").arg(counter++));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

struct DialectCase {
    const char* name;
    QByteArray file;
    QStringList keys;  // "Section/key"
};

// googletest finds this by argument-dependent lookup, so a failure shows the case name instead of
// a dump of the struct.
void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.name; }

class IniDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(IniDialect, ReadsWhatQSettingsReads)
{
    const DialectCase& c = GetParam();
    QTemporaryDir dir;
    QSettings qt(scratchPath(dir, c.file), QSettings::IniFormat);
    // Has to come before the first value is read: without a codec, Qt 5 takes the raw bytes of the
    // file as Latin-1, and the UTF-8 case would differ.
    qt.setIniCodec("UTF-8");
    const IniFile ours(c.file);
    for (const QString& fullKey : c.keys) {
        // Only the first slash separates section from key. "AB/g/h" asks for key "g/h" in section
        // "AB", since a backslash in a stored key name reads as a slash.
        const int slash = fullKey.indexOf(QLatin1Char('/'));
        const QVariant expected = qt.value(fullKey);
        const QVariant got = ours.value(fullKey.left(slash), fullKey.mid(slash + 1));
        // The type is compared on its own because QVariant's == may convert between types, which
        // could hide a list read as a single string.
        EXPECT_EQ(got.type(), expected.type()) << fullKey.toStdString();
        EXPECT_EQ(got, expected) << fullKey.toStdString() << ": " << got.toString().toStdString() << " vs "
                                 << expected.toString().toStdString();
    }
    // Every section the keys name has now been parsed by QSettings.
    bool wellFormed = ours.headersClosed();
    // QSettings parses a section only when a value in it is asked for, and reports damage inside
    // it only then. So only sections named by the keys may count: with the single key A/k, the
    // junk line under [B] must leave both sides well formed.
    for (const QString& fullKey : c.keys)
        wellFormed = wellFormed && ours.sectionWellFormed(fullKey.left(fullKey.indexOf(QLatin1Char('/'))));
    EXPECT_EQ(wellFormed, qt.status() == QSettings::NoError);
}

// The keys of a case choose the values to compare and also the sections checked for damage, so
// adding a key can change the expected status. Case names become part of the test names and must
// be unique, made of letters, digits and underscores. The contents are C strings, so a NUL can
// only be given as an escape in the file's text. In last_line_wins, section A appears twice and
// A/k must read 3, while B/k stays 2.
INSTANTIATE_TEST_SUITE_P(
    Files, IniDialect,
    ::testing::Values(
        DialectCase{"plain", "[A]\nk=v\nn=12\n", {"A/k", "A/n", "A/missing"}},
        DialectCase{"blanks_around", "  [ A ]  \n\t k \t=  v w  \n", {"A/k"}},
        DialectCase{"comments", "; top\n[A]\n;k=1\nk=2 ; two\nj=\"a;b\" ; q\n", {"A/k", "A/j"}},
        DialectCase{"quotes_keep_blanks_and_commas", "[A]\nk=\" a, b \"\nj=x\"y\"z\n", {"A/k", "A/j"}},
        DialectCase{"lists", "[A]\nk=a, b ,c\nj=\"a,\" , \"\"\nm=a,\n", {"A/k", "A/j", "A/m"}},
        DialectCase{"escapes",
                    "[A]\nk=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\nh=\\x41\\x00e3\\xd83d\\xde00z\\xq\no=\\101\\0\\7777\n"
                    "u=\\q\\",
                    {"A/k", "A/h", "A/o", "A/u"}},
        DialectCase{"escaped_blanks_survive", "[A]\nk=a\\t \nj=a \\x20 \n", {"A/k", "A/j"}},
        DialectCase{"continued_line", "[A]\nk=one\\\n two\nj=x\\\r\ny\n", {"A/k", "A/j"}},
        DialectCase{"quoted_over_lines", "[A]\nk=\"one\ntwo\"\nj=3\n", {"A/k", "A/j"}},
        DialectCase{"utf8_and_bom", "\xEF\xBB\xBF[A]\nk=Microfone \xC3\x81udio \xF0\x9F\x98\x80\n", {"A/k"}},
        DialectCase{"last_line_wins", "[A]\nk=1\n[B]\nk=2\n[A]\nk=3\n", {"A/k", "B/k"}},
        DialectCase{"escaped_names", "[A%42]\nk%43=1\ng\\h=2\n%U0044=3\n", {"AB/kC", "AB/g/h", "AB/D"}},
        DialectCase{"general_section", "[%General]\nk=1\n", {"General/k"}},
        DialectCase{"line_without_equals", "[A]\nk=1\njunk\n", {"A/k"}},
        DialectCase{"unclosed_header", "[A\nk=1\n[B]\nj=2\n", {"A/k", "B/j"}},
        DialectCase{"damage_in_another_section", "[A]\nk=1\n[B]\njunk\n", {"A/k"}},
        DialectCase{"crlf_and_lone_cr", "[A]\r\nk=1\r\nj=2\rm=3", {"A/k", "A/j", "A/m"}},
        DialectCase{"empty_values", "[A]\nk=\nj=\"\"\nm= , \n", {"A/k", "A/j", "A/m"}},
        DialectCase{"equals_in_value", "[A]\nk=a=b\n\"q=x\"=1\n", {"A/k"}},
        DialectCase{"at_signs_as_text", "[A]\nk=@@x\nj=@home\nm=@@a, b\nt=@String(a\\0b)\n",
                    {"A/k", "A/j", "A/m", "A/t"}}),
    [](const ::testing::TestParamInfo<DialectCase>& info) { return std::string(info.param.name); });

// Whatever text QSettings writes comes back unchanged.
TEST(IniFileRoundTrip, TextsWrittenByQSettingsReadBack)
{
    // Covers what the writer has to quote or escape: outer blanks, separators, backslashes,
    // control characters, a NUL and a leading @, which QSettings doubles so that the text is not
    // taken for a typed value.
    const QStringList texts = {
        QString(),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("comma, semicolon; equals = quote \" backslash \\ hash #"),
        QStringLiteral("[not a section]"),
        QStringLiteral("@Variant(looks typed)"),
        QStringLiteral("@@"),
        QString::fromUtf8("Gravações «2» 中文 😀"),
        QStringLiteral("tab\there\nnew line\r\x01\x7f end"),
        QStringLiteral("\\x41 is not an escape here"),
        QStringLiteral("holds a NUL: ") + QChar(0) + QStringLiteral(" here"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.ini"));
    {
        // The block ends this object's life before the file is read, because its destructor writes
        // pending values to disk. No codec is set here, so characters outside ASCII are stored as
        // \x escapes.
        QSettings qt(path, QSettings::IniFormat);
        for (int i = 0; i < texts.size(); ++i)
            qt.setValue(QStringLiteral("S/t%1").arg(i), texts[i]);
        // An element with a comma inside must stay one element, the blank before "c" must survive,
        // and the empty last element must not be dropped.
        qt.setValue(QStringLiteral("S/list"), QStringList{QStringLiteral("a, b"), QStringLiteral(" c"), QString()});
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const IniFile ours(f.readAll());
    // The first text is a null QString, which compares equal to an empty one, so either result
    // passes.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ours.value(QStringLiteral("S"), QStringLiteral("t%1").arg(i)).toString(), texts[i]) << i;
    EXPECT_EQ(ours.value(QStringLiteral("S"), QStringLiteral("list")).toStringList(),
              (QStringList{QStringLiteral("a, b"), QStringLiteral(" c"), QString()}));
    EXPECT_FALSE(ours.sectionHoldsTypedValue(QStringLiteral("S")));
}

}  // namespace
