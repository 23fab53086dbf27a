// Names of recordings: the name proposed for a new one (the day, sortable and
// the same in every language, and the day's next take), old names still read,
// and the folders they are found in.
#include "RecordingName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Only the date stamp test at the end needs a locale; the proposed names are the same for both
// languages, so the other tests pass none.
const QLocale English = interfaceLocale(InterfaceLanguage::English);
const QLocale Portuguese = interfaceLocale(InterfaceLanguage::Portuguese);

// Leaves an empty file at the path, closed when the QFile goes out of scope. ASSERT_TRUE returns
// from this helper only, so after a failed open the calling test is marked as failed but still
// runs on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

struct NameCase {
    const char* what;
    QDate day;
    std::vector<const char*> present;  // names already in the folder
    const char* expected;
};

// Names the case in test listings.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized case, so
// "2026-12-14_001.wav" becomes "2026_12_14_001_wav". Names must also be unique within a suite: two
// rows whose texts differ only in punctuation would collide.
std::string caseName(const char* what)
{
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

class RecordingNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RecordingNameTest, ProposesTheNextNameOfTheDay)
{
    const NameCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder must be filled before the call below, since the proposal depends on what is
    // already in it.
    for (const char* name : c.present)
        touch(folder.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(defaultRecordingName(folder.path(), c.day).toStdString(), c.expected);
}

// Gaps are not filled: with takes 001 and 004 present the next is 005, not 002. The old-style
// names in the table are valid to parseRecordingName and give the same day, yet they must not
// raise the counter, so a successful parse alone is not enough to count a file.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingNameTest,
    ::testing::Values(
        NameCase{"empty folder", QDate(2026, 12, 14), {}, "2026-12-14_001.wav"},
        NameCase{"two taken", QDate(2026, 12, 14), {"2026-12-14_001.wav", "2026-12-14_002.wav"},
                 "2026-12-14_003.wav"},
        NameCase{"after the highest, so names keep the order of the takes", QDate(2026, 12, 14),
                 {"2026-12-14_001.wav", "2026-12-14_004.wav"}, "2026-12-14_005.wav"},
        NameCase{"other days do not count", QDate(2026, 12, 14),
                 {"2026-12-13_007.wav", "2025-12-14_003.wav", "2026-11-14_002.wav"}, "2026-12-14_001.wav"},
        NameCase{"old names of the same day do not count", QDate(2026, 12, 14),
                 {"14dez2026_001.wav", "14Dec2026_002.wav"}, "2026-12-14_001.wav"},
        NameCase{"notes files and strays do not count", QDate(2026, 12, 14),
                 {"2026-12-14_001.wav", "2026-12-14_001.json", "2026-12-14_x.wav", "2026-12-14_009.txt"},
                 "2026-12-14_002.wav"},
        NameCase{"single-digit month and day", QDate(2025, 3, 5), {}, "2025-03-05_001.wav"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return caseName(info.param.what); });

// Three digits through the hundreds; a full day never proposes a name that
// is taken: past 999 the counter grows a digit. Each step takes the name
// proposed before it.
TEST(RecordingNameCounter, CountsOnFromTheDaysHighestTake)
{
    const struct {
        const char* highest;
        std::vector<const char*> next;
    } runs[] = {
        {"2026-12-14_099.wav", {"2026-12-14_100.wav", "2026-12-14_101.wav"}},
        {"2026-12-14_999.wav", {"2026-12-14_1000.wav", "2026-12-14_1001.wav"}},
    };
    for (const auto& run : runs) {
        // A fresh folder for each run, so that the files of the 099 run cannot affect the 999 run.
        QTemporaryDir folder;
        touch(folder.filePath(QString::fromUtf8(run.highest)));
        for (const char* expected : run.next) {
            const QString proposed = defaultRecordingName(folder.path(), QDate(2026, 12, 14));
            EXPECT_EQ(proposed.toStdString(), expected) << "after " << run.highest;
            // Taking the proposed name moves the next step on. In the second run the folder then
            // holds 999 and 1000, and the highest has to be found by number: compared as text,
            // "999" comes after "1000" and 1000 would be proposed twice.
            touch(folder.filePath(proposed));
        }
    }
}

TEST(RecordingNameCounter, AFolderOfThatNameTakesTheNameToo)
{
    QTemporaryDir folder;
    // A directory blocks the name just as a file does, so a search limited to files would miss it
    // and propose 001.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("2026-12-14_001.wav")));
    EXPECT_EQ(defaultRecordingName(folder.path(), QDate(2026, 12, 14)), QStringLiteral("2026-12-14_002.wav"));
}

TEST(RecordingNameCounter, FolderGivenWithNativeSeparatorsOrATrailingSlash)
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("2026-12-14_001.wav")));
    const QDate day(2026, 12, 14);
    // On Windows this passes backslashes; elsewhere the path is unchanged.
    EXPECT_EQ(defaultRecordingName(QDir::toNativeSeparators(folder.path()), day), QStringLiteral("2026-12-14_002.wav"));
    EXPECT_EQ(defaultRecordingName(folder.path() + QLatin1Char('/'), day), QStringLiteral("2026-12-14_002.wav"));
}

// Sorted by name, new names are sorted by day and take.
TEST(RecordingNameOrder, NamesSortByDayThenTake)
{
    // Deliberately out of order. The year comes first and the numbers are padded with zeros, so
    // plain text order equals order in time.
    QStringList names{QStringLiteral("2026-12-14_002.wav"), QStringLiteral("2025-01-31_010.wav"),
                      QStringLiteral("2026-12-14_001.wav"), QStringLiteral("2026-02-01_001.wav")};
    names.sort();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(names, (QStringList{QStringLiteral("2025-01-31_010.wav"), QStringLiteral("2026-02-01_001.wav"),
                                  QStringLiteral("2026-12-14_001.wav"), QStringLiteral("2026-12-14_002.wav")}));
}

// For rows with valid set to false, day and take are only fillers, as the test compares them for
// valid names alone.
struct ParseCase {
    const char* name;
    bool valid;
    QDate day;
    int take;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class RecordingNameParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RecordingNameParse, ReadsNewAndOldNames)
{
    const ParseCase& c = GetParam();
    const RecordingNameParts parts = parseRecordingName(QString::fromUtf8(c.name));
    EXPECT_EQ(parts.valid, c.valid);
    if (c.valid) {
        EXPECT_EQ(parts.day, c.day);
        EXPECT_EQ(parts.take, c.take);
    }
}

// Month names of both languages are read without being told which one applies, and the extension
// may be in capitals. A name of the right shape still fails if its date does not exist, as with 30
// February, or if its take is 000: takes start at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingNameParse,
    ::testing::Values(ParseCase{"2026-12-14_001.wav", true, QDate(2026, 12, 14), 1},
                      ParseCase{"2026-12-14_1000.WAV", true, QDate(2026, 12, 14), 1000},
                      ParseCase{"14dez2026_001.wav", true, QDate(2026, 12, 14), 1},
                      ParseCase{"14Dec2026_003.wav", true, QDate(2026, 12, 14), 3},
                      ParseCase{"29fev2024_002.wav", true, QDate(2024, 2, 29), 2},
                      ParseCase{"01mai2026_001.wav", true, QDate(2026, 5, 1), 1},
                      ParseCase{"05May2026_001.wav", true, QDate(2026, 5, 5), 1},
                      ParseCase{"2026-02-30_001.wav", false, {}, 0},
                      ParseCase{"2026-12-14_000.wav", false, {}, 0},
                      ParseCase{"14xyz2026_001.wav", false, {}, 0},
                      ParseCase{"2026-12-14_001.json", false, {}, 0},
                      ParseCase{"session.wav", false, {}, 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return caseName(info.param.name); });

// Recordings of earlier versions in the English interface's own folder stay
// within reach beside the one folder new recordings go to.
TEST(RecordingFolders, TheEarlierEnglishFolderIsOfferedWhenItExists)
{
    QTemporaryDir documents;
    const QString current = documents.filePath(QString::fromUtf8("Gravações Tonvera Pro"));
    ASSERT_TRUE(QDir().mkpath(current));
    // This has to run before the second folder is created, as it shows that a missing folder is
    // left out. The path goes in with native separators and is expected back with forward slashes.
    EXPECT_EQ(recordingFolders(QDir::toNativeSeparators(current)), QStringList{current});

    const QString english = documents.filePath(QStringLiteral("Tonvera Pro recordings"));
    ASSERT_TRUE(QDir().mkpath(english));
    // The folder passed in comes first; the other is found beside it, under the same parent.
    EXPECT_EQ(recordingFolders(current), (QStringList{current, english}));
}

TEST(RecordingDateStamp, EveryMonthInBothLanguages)
{
    const char* english[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* portuguese[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    for (int month = 1; month <= 12; ++month) {
        // A single-digit day shows that the stamp pads it to two digits: February gives
        // "09Feb2024" in English and "09fev2024" in Portuguese.
        const QDate day(2024, month, 9);
        EXPECT_EQ(recordingDateStamp(day, English).toStdString(), std::string("09") + english[month - 1] + "2024");
        EXPECT_EQ(recordingDateStamp(day, Portuguese).toStdString(),
                  std::string("09") + portuguese[month - 1] + "2024");
    }
}

} // namespace
