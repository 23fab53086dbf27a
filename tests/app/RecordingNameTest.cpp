// The name proposed for a new recording: the date in the interface
// language's month names and the first free counter of the day.
#include "RecordingName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QLocale kEnglish = interfaceLocale(QLocale::English);
const QLocale kPortuguese = interfaceLocale(QLocale::Portuguese);

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

struct NameCase {
    const char* what;
    QDate day;
    QLocale locale;
    std::vector<const char*> present;  // names already in the folder
    const char* expected;
};

// Names the case in test listings.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class RecordingNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RecordingNameTest, ProposesTheFirstFreeNameOfTheDay)
{
    const NameCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : c.present)
        touch(folder.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(defaultRecordingName(folder.path(), c.day, c.locale).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordingNameTest,
    ::testing::Values(
        NameCase{"empty folder", QDate(2024, 12, 13), kEnglish, {}, "13Dec2024_001.wav"},
        NameCase{"two taken", QDate(2024, 12, 13), kEnglish, {"13Dec2024_001.wav", "13Dec2024_002.wav"},
                 "13Dec2024_003.wav"},
        NameCase{"a gap is filled", QDate(2024, 12, 13), kEnglish, {"13Dec2024_001.wav", "13Dec2024_003.wav"},
                 "13Dec2024_002.wav"},
        NameCase{"other days do not count", QDate(2024, 12, 13), kEnglish,
                 {"12Dec2024_001.wav", "13Dec2023_001.wav", "13dez2024_001.wav"}, "13Dec2024_001.wav"},
        NameCase{"single-digit day", QDate(2025, 3, 5), kEnglish, {}, "05Mar2025_001.wav"},
        NameCase{"portuguese december, no full stop", QDate(2024, 12, 13), kPortuguese, {}, "13dez2024_001.wav"},
        NameCase{"portuguese february", QDate(2024, 2, 29), kPortuguese, {"29fev2024_001.wav"},
                 "29fev2024_002.wav"},
        NameCase{"portuguese may", QDate(2026, 5, 1), kPortuguese, {}, "01mai2026_001.wav"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(RecordingNameCounter, KeepsThreeDigitsThroughTheHundreds)
{
    QTemporaryDir folder;
    for (int n = 1; n <= 99; ++n)
        touch(folder.filePath(QStringLiteral("13Dec2024_%1.wav").arg(n, 3, 10, QLatin1Char('0'))));
    EXPECT_EQ(defaultRecordingName(folder.path(), QDate(2024, 12, 13), kEnglish), QStringLiteral("13Dec2024_100.wav"));
    touch(folder.filePath(QStringLiteral("13Dec2024_100.wav")));
    EXPECT_EQ(defaultRecordingName(folder.path(), QDate(2024, 12, 13), kEnglish), QStringLiteral("13Dec2024_101.wav"));
}

// A full day never proposes a name that is taken: the counter grows a digit.
TEST(RecordingNameCounter, PastNineHundredNinetyNineTheCounterGrowsADigit)
{
    QTemporaryDir folder;
    for (int n = 1; n <= 999; ++n)
        touch(folder.filePath(QStringLiteral("13Dec2024_%1.wav").arg(n, 3, 10, QLatin1Char('0'))));
    EXPECT_EQ(defaultRecordingName(folder.path(), QDate(2024, 12, 13), kEnglish),
              QStringLiteral("13Dec2024_1000.wav"));
    touch(folder.filePath(QStringLiteral("13Dec2024_1000.wav")));
    EXPECT_EQ(defaultRecordingName(folder.path(), QDate(2024, 12, 13), kEnglish),
              QStringLiteral("13Dec2024_1001.wav"));
}

TEST(RecordingNameCounter, AFolderOfThatNameTakesTheNameToo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("13Dec2024_001.wav")));
    EXPECT_EQ(defaultRecordingName(folder.path(), QDate(2024, 12, 13), kEnglish), QStringLiteral("13Dec2024_002.wav"));
}

TEST(RecordingNameCounter, FolderGivenWithNativeSeparatorsOrATrailingSlash)
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("13Dec2024_001.wav")));
    const QDate day(2024, 12, 13);
    EXPECT_EQ(defaultRecordingName(QDir::toNativeSeparators(folder.path()), day, kEnglish),
              QStringLiteral("13Dec2024_002.wav"));
    EXPECT_EQ(defaultRecordingName(folder.path() + QLatin1Char('/'), day, kEnglish),
              QStringLiteral("13Dec2024_002.wav"));
}

TEST(RecordingDateStamp, EveryMonthInBothLanguages)
{
    const char* english[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* portuguese[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    for (int month = 1; month <= 12; ++month) {
        const QDate day(2024, month, 9);
        EXPECT_EQ(recordingDateStamp(day, kEnglish).toStdString(), std::string("09") + english[month - 1] + "2024");
        EXPECT_EQ(recordingDateStamp(day, kPortuguese).toStdString(),
                  std::string("09") + portuguese[month - 1] + "2024");
    }
}

} // namespace
