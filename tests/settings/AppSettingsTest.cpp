/*
 * Checks how AppSettings carries settings to and from an INI file, and what it does when that file
 * is missing, damaged or hostile. Fixture tests work in a temporary folder: a file is written by
 * hand or by a store's write(), then usually read by a second store on the same path, so the
 * comparison sees the file and not memory. Parameterised suites put single values into an
 * otherwise valid file whose values differ from the defaults, which makes a reset visible. A
 * failed read() has two forms: a refused value or typed form sets settingsInvalid and brings the
 * defaults back, while broken syntax alone keeps the values that could be read.
 */
#include "AppSettings.h"
#include "PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

namespace {

// Copies the compared values into one tuple, so that == and != cover them together. A value
// missing from this list can differ without sameValues noticing. language, firstExecution and
// iniVersion are left out because a reset to the defaults does not touch them; tests that care
// check them separately.
auto fieldsOf(const SettingsValues& v)
{
    return std::make_tuple(v.inputDeviceName, v.inputDeviceId, v.inputChannels, v.outputDeviceName,
                           v.outputDeviceId, v.outputChannels, v.sampleRate, v.bufferSize, v.numberOfBuffers,
                           v.apiNumber, v.apiName, v.timePlotVisible, v.spectrumPlotVisible, v.advancedOptionsVisible, v.filePanelVisible, v.delayValue,
                           v.pitchValue, v.volumePercent, v.algorithm, v.autoSave, v.autoStart, v.recentFilePath,
                           v.recordingLimitSeconds, v.compensatedDelay);
}

bool sameValues(const SettingsValues& a, const SettingsValues& b) { return fieldsOf(a) == fieldsOf(b); }

// A settings file in a folder of its own, with its own documents folder.
class SettingsFolder : public ::testing::Test {
protected:
    // Worked out anew from dir at each call, so every store built in one test points at the same
    // file. Neither the file nor the Documents folder is created here.
    AppSettings::Locations locations() const
    {
        return {dir.path() + QStringLiteral("/Config.ini"), dir.path() + QStringLiteral("/Documents")};
    }
    QString iniPath() const { return locations().iniFile; }

    // A failed ASSERT leaves only this helper, not the test that called it. The QFile closes when
    // the function returns, so the content is on disk before a store reads it.
    void writeIni(const QByteArray& content) const
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // A file with every key set to a valid value that differs from the default,
    // plus extra lines appended.
    static QByteArray validNonDefaultIni(const QByteArray& extraAudioIO = QByteArray(),
                                         const QByteArray& extraSettings = QByteArray())
    {
        // The PlayBack keys carry the input device and the Record keys the output device. Extra
        // lines come after the section's own keys, so a repeated key wins: "SampleRate=7999" in
        // extraAudioIO replaces 44100. The keys language and compensatedDelay are absent on
        // purpose, since several tests depend on how their absence is read.
        return "[AudioIO]\n"
               "PlayBackDeviceName=Mic\nPlayBackDeviceId=3\nPlayBackDeviceChannels=2\n"
               "RecordDeviceName=Phones\nRecordDeviceId=4\nRecordDeviceChannels=2\n"
               "SampleRate=44100\nBufferSize=256\nNmrBuffers=4\nAPINumber=3\n"
               + extraAudioIO
               + "[GUI]\ntimeVis=true\nspecVis=true\nadvnVis=true\nfileVis=true\n"
                 "[Settings]\ndelayValue=120\npitchValue=-30\nvolumnValue=80\nalgorithm=1\nautoSave=false\n"
                 "autoStart=true\nrecentFilePath=/tmp/a.wav\nrecordInterval=125\nfirstExecution=false\n"
               + extraSettings + "[IniInfo]\nIniVersion=7\n";
    }

    // Deleted with its contents when the fixture goes. GoogleTest builds a new fixture for each
    // test, so no test finds a file left by another.
    QTemporaryDir dir;
};

// A missing file is not an error: read succeeds and fills in the defaults, and firstExecution is
// what tells the caller that nothing was stored.
TEST_F(SettingsFolder, NoFileGivesDefaultsAndFirstExecution)
{
    AppSettings s(locations());
    s.sampleRate = 11025;  // read must fill every value, not keep what was there
    ASSERT_TRUE(s.read());
    EXPECT_TRUE(s.firstExecution);
    EXPECT_FALSE(s.settingsInvalid);
    EXPECT_EQ(s.inputDeviceName, QString::fromUtf8("Não definido"));
    EXPECT_EQ(s.outputDeviceName, QString::fromUtf8("Não definido"));
    EXPECT_EQ(s.inputDeviceId, 0);
    EXPECT_EQ(s.outputDeviceId, 0);
    EXPECT_EQ(s.inputChannels, 1);
    EXPECT_EQ(s.outputChannels, 2);
    EXPECT_EQ(s.sampleRate, 22050);
    EXPECT_EQ(s.bufferSize, 512);
    EXPECT_EQ(s.numberOfBuffers, 3);
#ifdef Q_OS_WIN
    // The default API depends on the platform, so number and name are checked as a pair in each
    // branch.
    EXPECT_EQ(s.apiNumber, 6);
    EXPECT_EQ(s.apiName, QStringLiteral("WINDOWS_DS"));
#else
    EXPECT_EQ(s.apiNumber, 1);
    EXPECT_EQ(s.apiName, QStringLiteral("LINUX_ALSA"));
#endif
    EXPECT_FALSE(s.timePlotVisible || s.spectrumPlotVisible || s.advancedOptionsVisible || s.filePanelVisible);
    EXPECT_EQ(s.delayValue, 40);
    EXPECT_EQ(s.pitchValue, 0);
    EXPECT_EQ(s.volumePercent, 50);
    EXPECT_EQ(s.algorithm, PitchAlgorithm::TimeDomain);
    EXPECT_TRUE(s.autoSave);
    EXPECT_FALSE(s.autoStart);
    EXPECT_TRUE(s.recentFilePath.isEmpty());
    EXPECT_EQ(s.recordingLimitSeconds, 30);
    EXPECT_TRUE(s.compensatedDelay) << "a new user hears the delay the control says";
    EXPECT_EQ(s.iniVersion, 0);
    EXPECT_FALSE(QFileInfo::exists(iniPath())) << "reading must not create the file";
}

// Every value set away from its default, so a value the file does not carry
// back shows.
void setEveryValueAwayFromItsDefault(AppSettings& s)
{
    // Holds characters that are hard to store: a comma, which separates list items in an INI
    // value, accented letters, and an emoji outside the 16-bit range. The «2» puts a hex digit
    // straight after an escaped character.
    s.inputDeviceName = QString::fromUtf8("Microfone (Áudio USB), traseiro «2» 😀");
    s.inputDeviceId = 12;
    s.inputChannels = 2;
    s.outputDeviceName = QString::fromUtf8("Auscultadores \"Não definido\" = ; # [x]");
    s.outputDeviceId = 7;
    s.outputChannels = 1;
    s.sampleRate = 32000;
    // 1024 frames times 4 buffers is 4096, which passes the checks; 1024 times 5 is refused.
    // Raising either number here would make the saved file unreadable.
    s.bufferSize = 1024;
    s.numberOfBuffers = 4;
    // Goes through the setter because it also updates apiName, here to UNIX_JACK. Assigning
    // apiNumber alone would leave the two out of step, and fieldsOf compares both.
    s.setApiNumber(3);
    s.timePlotVisible = true;
    s.spectrumPlotVisible = true;
    s.advancedOptionsVisible = true;
    s.filePanelVisible = true;
    // Has to be a number the store accepts as a language. An unaccepted one such as 7 would read
    // back as 0.
    s.language = 31;
    s.delayValue = 200;
    s.pitchValue = -100;
    s.volumePercent = 0;
    s.algorithm = PitchAlgorithm::FrequencyDomain;
    s.autoSave = false;
    s.autoStart = true;
    s.recentFilePath = QString::fromUtf8("/home/zé/sessão, 1.wav");
    // The longest limit accepted; 7201 is refused.
    s.recordingLimitSeconds = 7200;
    s.firstExecution = false;
    s.compensatedDelay = true;  // a file without the key but with a delay reads as false
    s.iniVersion = 7;
}

TEST_F(SettingsFolder, WrittenValuesReadBackExactly)
{
    AppSettings out(locations());
    // There is no file yet, so this only loads the defaults before they are overwritten.
    out.read();
    setEveryValueAwayFromItsDefault(out);
    out.inputDeviceName = QString::fromUtf8("Microfone (Áudio USB), traseiro «2» 中文 😀");
    out.recentFilePath = QString::fromUtf8("/home/zé/Gravações Tonvera Pro/sessão, 1.wav");
    out.recordingLimitSeconds = 600;
    out.compensatedDelay = false;
    ASSERT_TRUE(out.write());
    EXPECT_FALSE(out.writeFailed);

    AppSettings in(locations());
    ASSERT_TRUE(in.read());
    EXPECT_TRUE(sameValues(in, out));
    // The file has no key for the name. It is derived from APINumber=3 while reading.
    EXPECT_EQ(in.apiName, QStringLiteral("UNIX_JACK"));
    // Checked on its own because sameValues does not look at it.
    EXPECT_FALSE(in.firstExecution);
}

TEST_F(SettingsFolder, WriteKeepsOnlyTheKnownKeysAndTheVersionAsRead)
{
    // Plants an unknown key in two known sections and a whole unknown section. Saving must drop
    // all three.
    writeIni(validNonDefaultIni("LegacyKey=1\n", "windowX=10\n") + "[Other]\nforeign=yes\n");
    AppSettings s(locations());
    ASSERT_TRUE(s.read());
    EXPECT_EQ(s.iniVersion, 7);
    ASSERT_TRUE(s.write());

    // Reads the result through QSettings directly, so the check does not depend on the store's own
    // reader. childGroups returns the names sorted, not in file order.
    QSettings file(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(file.childGroups(), (QStringList{"AudioIO", "GUI", "IniInfo", "Settings"}));
    file.beginGroup("AudioIO");
    // The ten known keys; a surviving LegacyKey would make eleven.
    EXPECT_EQ(file.childKeys().size(), 10);
    file.endGroup();
    file.beginGroup("GUI");
    // Four and not five, because no language is set and so no language key is written.
    EXPECT_EQ(file.childKeys().size(), 4);
    file.endGroup();
    file.beginGroup("Settings");
    // Nine keys come from the file and compensatedDelay is added by the save. A surviving windowX
    // would make eleven.
    EXPECT_EQ(file.childKeys().size(), 10);
    file.endGroup();
    // The path counts from the current group, so it only works once every beginGroup has had its
    // endGroup.
    EXPECT_EQ(file.value("IniInfo/IniVersion").toInt(), 7);
    EXPECT_EQ(file.value("Settings/volumnValue").toInt(), 80) << "the key keeps its historical spelling";
    EXPECT_EQ(file.value("AudioIO/PlayBackDeviceName").toString(), QStringLiteral("Mic"));
}

TEST_F(SettingsFolder, FileListsSectionsAndKeysInTheStoresOrder)
{
    AppSettings s(locations());
    s.read();
    // The value contains a comma and an equals sign of its own, to show that neither disturbs the
    // listing below nor the reading back.
    s.outputDeviceName = QString::fromUtf8("Saída, traseira = 2");
    ASSERT_TRUE(s.write());
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList names;
    // Reduces the file to its outline: a header is kept whole and a key line is cut at its first
    // '='. The '=' inside the device name comes later in its line and does not matter.
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith('['))
            names << QString::fromLatin1(line);
        else if (!line.isEmpty())
            names << QString::fromLatin1(line.left(line.indexOf('=')));
    }
    EXPECT_EQ(names, (QStringList{"[AudioIO]", "PlayBackDeviceName", "PlayBackDeviceId", "PlayBackDeviceChannels",
                                  "RecordDeviceName", "RecordDeviceId", "RecordDeviceChannels", "SampleRate",
                                  "BufferSize", "NmrBuffers", "APINumber", "[GUI]", "timeVis", "specVis", "advnVis",
                                  "fileVis", "[Settings]", "delayValue", "pitchValue", "volumnValue", "algorithm",
                                  "autoSave", "autoStart", "recentFilePath", "recordInterval", "firstExecution",
                                  "compensatedDelay", "[IniInfo]", "IniVersion"}));
    AppSettings again(locations());
    ASSERT_TRUE(again.read());
    EXPECT_EQ(again.outputDeviceName, s.outputDeviceName);
}

// Other programs and older versions read this file: its bytes stay as they
// are for the same values (sections, key order, spellings, number and text
// formats).
TEST_F(SettingsFolder, SavedFileKeepsItsExactFormat)
{
    AppSettings s(locations());
    s.read();
    setEveryValueAwayFromItsDefault(s);
    ASSERT_TRUE(s.write());
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Non-ASCII characters are written as hex escapes. After «, written \xab, a plain 2 would be
    // read as one more hex digit, so it becomes \x32; the u after \xc1 is no hex digit and stays.
    // The emoji takes two escapes, d83d and de00, its UTF-16 surrogate pair.
    const QByteArray expected =
        "[AudioIO]\n"
        "PlayBackDeviceName=\"Microfone (\\xc1udio USB), traseiro \\xab\\x32\\xbb \\xd83d\\xde00\"\n"
        "PlayBackDeviceId=12\n"
        "PlayBackDeviceChannels=2\n"
        "RecordDeviceName=\"Auscultadores \\\"N\\xe3o definido\\\" = ; # [x]\"\n"
        "RecordDeviceId=7\n"
        "RecordDeviceChannels=1\n"
        "SampleRate=32000\n"
        "BufferSize=1024\n"
        "NmrBuffers=4\n"
        "APINumber=3\n"
        "\n"
        "[GUI]\n"
        "timeVis=true\n"
        "specVis=true\n"
        "advnVis=true\n"
        "fileVis=true\n"
        "language=31\n"
        "\n"
        "[Settings]\n"
        "delayValue=200\n"
        "pitchValue=-100\n"
        "volumnValue=0\n"
        "algorithm=1\n"
        "autoSave=false\n"
        "autoStart=true\n"
        "recentFilePath=\"/home/z\\xe9/sess\\xe3o, 1.wav\"\n"
        "recordInterval=7200\n"
        "firstExecution=false\n"
        "compensatedDelay=true\n"
        "\n"
        "[IniInfo]\n"
        "IniVersion=7\n"
        "\n";
    // The file was opened without text mode, so line endings are compared as stored, with no
    // translation on any platform.
    EXPECT_EQ(f.readAll(), expected);
}

// Leaving any one line out of a saved file changes what is read: every key
// written is one the store reads back.
TEST_F(SettingsFolder, EveryKeyWrittenIsReadBack)
{
    AppSettings out(locations());
    out.read();
    // The test rests on this. Had a value been left at its default, removing its line would change
    // nothing and the key would look unread.
    setEveryValueAwayFromItsDefault(out);
    ASSERT_TRUE(out.write());
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    // Adds the three stored values that fieldsOf leaves out; without them, removing their lines
    // would go unnoticed.
    auto readState = [](const AppSettings& s) {
        return std::make_tuple(fieldsOf(s), s.language, s.firstExecution, s.iniVersion);
    };
    int keys = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i].startsWith('['))
            continue;
        ++keys;
        QList<QByteArray> without = lines;
        without.removeAt(i);
        writeIni(without.join('\n'));
        AppSettings in(locations());
        // A missing key is no error; its value falls back. Without NmrBuffers=4, for example, the
        // count reads as 3, so the states differ and the check below passes.
        ASSERT_TRUE(in.read()) << lines[i].constData();
        EXPECT_NE(readState(in), readState(out)) << "nothing reads " << lines[i].constData();
    }
    // Ten keys in [AudioIO], five in [GUI] with the language, ten in [Settings] and one in
    // [IniInfo]. A new key changes this number and must also be set in
    // setEveryValueAwayFromItsDefault.
    EXPECT_EQ(keys, 26);
}

// A file saved before the compensated delay existed meant the ring delay
// alone: it keeps that meaning, and the key is written from then on.
TEST_F(SettingsFolder, AFileFromBeforeTheCompensatedDelayKeepsItsMeaning)
{
    // This file has delayValue=120 but no compensatedDelay. A missing key therefore reads as false
    // here, although it is true when there is no file at all.
    writeIni(validNonDefaultIni());
    AppSettings old(locations());
    ASSERT_TRUE(old.read());
    EXPECT_FALSE(old.compensatedDelay);
    ASSERT_TRUE(old.write());
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("compensatedDelay=false"));

    // With the key present its own value counts, and the rule for older files no longer applies.
    writeIni(validNonDefaultIni(QByteArray(), "compensatedDelay=true\n"));
    AppSettings chosen(locations());
    ASSERT_TRUE(chosen.read());
    EXPECT_TRUE(chosen.compensatedDelay);
}

TEST_F(SettingsFolder, HandEditedUtf8AndEscapedNamesBothReadBack)
{
    // Raw UTF-8 as an editor saves it, and the escapes of an older save.
    writeIni("[AudioIO]\nPlayBackDeviceName=Microfone \xc3\x81udio n\xc3\xa3o\n"
             "RecordDeviceName=N\\xe3o definido\n");
    AppSettings s(locations());
    ASSERT_TRUE(s.read());
    // The same letter arrives in two forms: ã is the two bytes C3 A3 in the first name, and the
    // four characters \xe3 in the second.
    EXPECT_EQ(s.inputDeviceName, QString::fromUtf8("Microfone Áudio não"));
    EXPECT_EQ(s.outputDeviceName, QString::fromUtf8("Não definido"));
}

// A test case's description as a test name: letters and digits kept, the
// rest turned into underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    // GoogleTest allows only letters, digits and underscores in these names and needs them unique
    // within a suite. "pitch -101" becomes pitch__101 and "pitch 101" becomes pitch_101, so they
    // stay apart; two cases that differ only in which punctuation they use would collide. The cast
    // is needed because isalnum is undefined for negative char values.
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// One value written into an otherwise valid file.
struct ValueInFile {
    // Also becomes the test's name through caseName, so it must be unique in its table.
    const char* what;
    QByteArray audioIO;   // appended to [AudioIO], overriding the valid value above it
    QByteArray settings;  // appended to [Settings]
};
using BadValue = ValueInFile;
using GoodValue = ValueInFile;

class OneValueInFile : public SettingsFolder, public ::testing::WithParamInterface<ValueInFile> {
protected:
    // Writes the valid file with the case's value in it and reads it into s.
    bool readTheValue(AppSettings& s) const
    {
        writeIni(validNonDefaultIni(GetParam().audioIO, GetParam().settings));
        return s.read();
    }
};

// A hand-edited file with one bad value: every value returns to its default,
// not only the bad one, and read reports the failure.
class RejectedValue : public OneValueInFile {};

TEST_P(RejectedValue, ResetsEverythingAndFails)
{
    AppSettings s(locations());
    EXPECT_FALSE(readTheValue(s));
    EXPECT_TRUE(s.settingsInvalid);
    // The valid file differs from the defaults throughout, so a partial reset shows. With
    // SampleRate=7999, for instance, BufferSize=256 was fine but must still return to 512.
    EXPECT_TRUE(sameValues(s, s.defaults()));
    EXPECT_FALSE(s.firstExecution) << "resetting leaves firstExecution as read";
    EXPECT_EQ(s.iniVersion, 7);
}

// Most numeric cases sit one step outside the accepted range. "1024 x 5 frames" is different: each
// number is acceptable alone and only the product, 5120, is too large. -2147483648 has no positive
// counterpart in a 32-bit int, which catches checks that negate first, and 99999999999 does not
// fit an int at all. "512, 256" is parsed by QSettings as a list, not as a number.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, RejectedValue,
    ::testing::Values(BadValue{"rate below 8000", "SampleRate=7999\n", ""},
                      BadValue{"rate above 48000", "SampleRate=48001\n", ""},
                      BadValue{"buffer size 1000", "BufferSize=1000\n", ""},
                      BadValue{"one buffer", "NmrBuffers=1\n", ""},
                      BadValue{"nine buffers", "NmrBuffers=9\n", ""},
                      BadValue{"1024 x 5 frames", "BufferSize=1024\nNmrBuffers=5\n", ""},
                      BadValue{"4-channel input", "PlayBackDeviceChannels=4\n", ""},
                      BadValue{"3-channel output", "RecordDeviceChannels=3\n", ""},
                      BadValue{"input without channels", "PlayBackDeviceChannels=0\n", ""},
                      BadValue{"output without channels", "RecordDeviceChannels=0\n", ""},
                      BadValue{"most negative channel count", "PlayBackDeviceChannels=-2147483648\n", ""},
                      BadValue{"negative input device", "PlayBackDeviceId=-1\n", ""},
                      BadValue{"negative output device", "RecordDeviceId=-2147483648\n", ""},
                      BadValue{"unknown API 9", "APINumber=9\n", ""},
                      BadValue{"negative API", "APINumber=-1\n", ""},
                      BadValue{"delay 39", "", "delayValue=39\n"},
                      BadValue{"delay 201", "", "delayValue=201\n"},
                      BadValue{"pitch -101", "", "pitchValue=-101\n"},
                      BadValue{"pitch 101", "", "pitchValue=101\n"},
                      BadValue{"volume -1", "", "volumnValue=-1\n"},
                      BadValue{"volume 101", "", "volumnValue=101\n"},
                      BadValue{"algorithm 2", "", "algorithm=2\n"},
                      BadValue{"algorithm -1", "", "algorithm=-1\n"},
                      BadValue{"record time 0", "", "recordInterval=0\n"},
                      BadValue{"record time past two hours", "", "recordInterval=7201\n"},
                      BadValue{"text for the rate", "SampleRate=fast\n", ""},
                      BadValue{"text for a device number", "PlayBackDeviceId=first\n", ""},
                      BadValue{"text for the pitch", "", "pitchValue=high\n"},
                      BadValue{"text for the compensated delay", "", "compensatedDelay=sometimes\n"},
                      BadValue{"number too large", "RecordDeviceId=99999999999\n", ""},
                      BadValue{"list for a number", "BufferSize=512, 256\n", ""}),
    caseName<BadValue>);

class AcceptedValue : public OneValueInFile {};

TEST_P(AcceptedValue, PassesTheChecks)
{
    AppSettings s(locations());
    EXPECT_TRUE(readTheValue(s));
    EXPECT_FALSE(s.settingsInvalid);
    // True in the file and false by default, so it proves that no reset took place. This value and
    // outputDeviceId work for every case only because no case overrides timeVis or RecordDeviceId.
    EXPECT_TRUE(s.timePlotVisible) << "the other values are kept";
    EXPECT_EQ(s.outputDeviceId, 4);
}

// The other side of the limits above: 8000 and 48000 themselves, 1024 times 4, API numbers 0 and
// 7, and the two-hour recording limit must all pass.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, AcceptedValue,
    ::testing::Values(GoodValue{"1024 x 4 frames", "BufferSize=1024\nNmrBuffers=4\n", ""},
                      GoodValue{"128 x 8 frames", "BufferSize=128\nNmrBuffers=8\n", ""},
                      GoodValue{"rate 8000", "SampleRate=8000\n", ""},
                      GoodValue{"rate 48000", "SampleRate=48000\n", ""},
                      GoodValue{"ALSA", "APINumber=1\n", ""},
                      GoodValue{"no API", "APINumber=0\n", ""},
                      GoodValue{"dummy API", "APINumber=7\n", ""},
                      GoodValue{"mono devices and the first device numbers",
                                "PlayBackDeviceChannels=1\nRecordDeviceChannels=1\nPlayBackDeviceId=0\n", ""},
                      GoodValue{"record time 5", "", "recordInterval=5\n"},
                      GoodValue{"record time 600", "", "recordInterval=600\n"},
                      GoodValue{"record time two hours", "", "recordInterval=7200\n"},
                      GoodValue{"extreme feedback values", "",
                                "delayValue=200\npitchValue=100\nvolumnValue=0\nalgorithm=0\n"}),
    caseName<GoodValue>);

TEST_F(SettingsFolder, EmptyOrBinaryFileIsTreatedAsAFreshInstallation)
{
    QByteArray binary;
    // Gives repeatable binary data without a random source. The factor is odd, so each run of 256
    // bytes holds every byte value once (13, 252, 235 and so on), including NUL, brackets and line
    // breaks; 4096 bytes make 16 such runs.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919 + 13) % 256));
    for (const QByteArray& content : {QByteArray(), binary}) {
        writeIni(content);
        AppSettings s(locations());
        // Content that is not a settings file at all counts as no settings, so read succeeds. That
        // differs from a recognisable file with damaged syntax, which fails.
        EXPECT_TRUE(s.read());
        EXPECT_TRUE(s.firstExecution);
        EXPECT_TRUE(sameValues(s, s.defaults()));
    }
}

TEST_F(SettingsFolder, BrokenSyntaxFailsButKeepsTheValidValuesRead)
{
    writeIni("[AudioIO\nSampleRate=44100\n[Settings]\ndelayValue=150\nfirstExecution=false\n");
    AppSettings s(locations());
    // False does not mean that the defaults were loaded. The delay of 150 from the intact section
    // survives, so a caller has to look at settingsInvalid to tell the two failures apart.
    EXPECT_FALSE(s.read());
    EXPECT_EQ(s.delayValue, 150);
    EXPECT_FALSE(s.firstExecution);
}

TEST_F(SettingsFolder, BrokenSyntaxIsReportedAtEveryRead)
{
    // A second store in the same process (the language restart) must not take
    // the damaged file for a clean one.
    writeIni("[AudioIO\nSampleRate=44100\n");
    // A new store is built on each pass. QSettings shares parsed files within a process, so a
    // later object on the same path may get the cached content without the syntax error being
    // found again.
    for (int pass = 0; pass < 2; ++pass) {
        AppSettings s(locations());
        EXPECT_FALSE(s.read()) << "pass " << pass;
    }
}

TEST_F(SettingsFolder, KeysAddedByHandBetweenSavesAreDropped)
{
    AppSettings s(locations());
    s.read();
    ASSERT_TRUE(s.write());
    {
        // The inner scope closes the file, so the added section is on disk before the second save.
        // That save has to replace the content, not merge with it.
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[Extra]\nadded=1\n");
    }
    ASSERT_TRUE(s.write());
    QSettings file(iniPath(), QSettings::IniFormat);
    EXPECT_FALSE(file.childGroups().contains("Extra"));
}

TEST_F(SettingsFolder, BrokenSyntaxWithAnOutOfRangeValueStillResets)
{
    // The engine must never receive an unchecked size, damaged file or not.
    writeIni("[AudioIO\nBufferSize=3000\n[Settings]\ndelayValue=150\nfirstExecution=false\n");
    AppSettings s(locations());
    EXPECT_FALSE(s.read());
    // The delay of 150 is valid, so the refusal must come from BufferSize=3000. Keys below the
    // unclosed [AudioIO header are therefore still read and checked, and a value out of range
    // outweighs the broken syntax.
    EXPECT_TRUE(s.settingsInvalid);
    EXPECT_TRUE(sameValues(s, s.defaults()));
}

TEST_F(SettingsFolder, UnreadableFileFails)
{
    ASSERT_TRUE(QDir().mkpath(iniPath()));  // a folder where the file should be
    AppSettings s(locations());
    // Something exists at the path but cannot be opened as a file. Unlike a missing file, that is
    // a failure.
    EXPECT_FALSE(s.read());
}

TEST_F(SettingsFolder, HugeFileIsNotTakenForSettings)
{
    // 2 << 20 is 2,097,152 bytes of padding. Spaces do not harm the syntax and the settings in
    // front are valid, so size alone causes the refusal.
    writeIni(validNonDefaultIni() + QByteArray(2 << 20, ' '));
    AppSettings s(locations());
    EXPECT_FALSE(s.read());
    EXPECT_TRUE(sameValues(s, s.defaults()));
}

// QSettings' typed forms ("@Variant(...)" and the like) are never written by
// the store. Qt would build objects from them while parsing: a list claiming
// 2^31 entries threw bad_alloc, a list nested 30,000 deep overflowed the
// stack. Such a file lands on the defaults like any other bad file.
QByteArray nestedVariantList(int depth)
{
    // Each level adds 17 characters, so a depth of 30,000 gives about 510 KB. That is small enough
    // not to be refused for its size, as the test with the [Other] section shows, so it is the
    // nesting that gets tested.
    QByteArray v = "@Variant(";
    for (int i = 0; i < depth; ++i)
        v += "\\0\\0\\0\\t\\0\\0\\0\\x1";  // a list of one list of ...
    return v + ")";
}

// Only a short text, because the entries it claims do not follow. The size of a file says nothing
// about the memory such a value would ask for.
const QByteArray kHugeList = "@Variant(\\0\\0\\0\\x9\\x7f\\xff\\xff\\xff)";

// One typed value placed in an otherwise valid file. The tail is for values outside the two usual
// sections, and opens a section of its own such as [GUI] or [IniInfo].
struct TypedFile {
    const char* what;
    QByteArray audioIO;   // appended to [AudioIO]
    QByteArray settings;  // appended to [Settings]
    QByteArray tail;      // appended to the file
};

class TypedValue : public SettingsFolder, public ::testing::WithParamInterface<TypedFile> {};

TEST_P(TypedValue, FileIsRefusedWithoutBuildingTheValue)
{
    const TypedFile& c = GetParam();
    writeIni(validNonDefaultIni(c.audioIO, c.settings) + c.tail);
    AppSettings s(locations());
    EXPECT_FALSE(s.read());
    EXPECT_TRUE(s.settingsInvalid);
    EXPECT_TRUE(sameValues(s, s.defaults()));
    // storedLanguage reads the file without a store object, so it needs the same protection. 0
    // means that no language is stored.
    EXPECT_EQ(AppSettings::storedLanguage(iniPath()), 0);
}

// The marker also comes in disguise. \x40 is an escaped '@', quotes can stand in front of it, and
// it can be a later item of a list, so looking for '@' at the start of the raw value is not
// enough. Unknown keys count too, because parsing a section builds their values as well.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, TypedValue,
    ::testing::Values(TypedFile{"list claiming 2^31 entries", "SampleRate=" + kHugeList + "\n", "", ""},
                      TypedFile{"list nested 30000 deep", "SampleRate=" + nestedVariantList(30000) + "\n", "", ""},
                      TypedFile{"deep list under an unknown key", "", "notAKey=" + nestedVariantList(30000) + "\n", ""},
                      TypedFile{"deep list as the language", "", "", "[GUI]\nlanguage=" + nestedVariantList(30000)},
                      TypedFile{"at sign written as an escape", "RecordDeviceName=\\x40Variant(\\0\\0\\0\\x2\\0)\n", "", ""},
                      TypedFile{"quoted", "RecordDeviceName=\"" + kHugeList + "\"\n", "", ""},
                      TypedFile{"item of a list", "RecordDeviceName=Phones, " + kHugeList + "\n", "", ""},
                      TypedFile{"byte array", "PlayBackDeviceName=@ByteArray(Mic)\n", "", ""},
                      TypedFile{"rectangle under an unknown key", "", "window=@Rect(0 0 10 10)\n", ""},
                      TypedFile{"invalid marker", "", "recentFilePath=@Invalid()\n", ""},
                      TypedFile{"version", "", "", "[IniInfo]\nIniVersion=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)\n"}),
    caseName<TypedFile>);

TEST_F(SettingsFolder, TypedValuesOutsideTheSectionsReadAreLeftAlone)
{
    // The same values that are refused in [Settings] or [AudioIO] do no harm here. The line is
    // drawn by section, not by whether the key is known.
    writeIni(validNonDefaultIni() + "[Other]\nblob=" + nestedVariantList(30000) + "\nlist=" + kHugeList + "\n");
    AppSettings s(locations());
    EXPECT_TRUE(s.read());
    EXPECT_EQ(s.delayValue, 120);
}

TEST_F(SettingsFolder, NamesStartingWithAnAtSignReadAsText)
{
    // QSettings doubles a leading '@' when it writes text; a single one that
    // is not a typed form is text too.
    writeIni("[AudioIO]\nPlayBackDeviceName=@@Variant(1)\nRecordDeviceName=@home, @@office\n");
    AppSettings s(locations());
    ASSERT_TRUE(s.read());
    EXPECT_EQ(s.inputDeviceName, QStringLiteral("@Variant(1)"));
    // The comma makes this a list of two items. "@home" stays as it is, "@@office" loses one '@',
    // and the items are joined again with a comma and a space.
    EXPECT_EQ(s.outputDeviceName, QStringLiteral("@home, @office"));

    // QSettings writes text holding a NUL as "@String(...)", the one typed
    // form that is text.
    s.inputDeviceName = QStringLiteral("@Rect(1 2 3 4)");
    s.outputDeviceName = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    ASSERT_TRUE(s.write());
    AppSettings again(locations());
    ASSERT_TRUE(again.read());
    // This text looks exactly like a typed form. It survives because the leading '@' is doubled
    // when written and reduced to one when read.
    EXPECT_EQ(again.inputDeviceName, QStringLiteral("@Rect(1 2 3 4)"));
    EXPECT_EQ(again.outputDeviceName, s.outputDeviceName);
}

TEST_F(SettingsFolder, FileOfUnclosedHeadersIsReadInOnePass)
{
    // Half a million unclosed headers: searching each one's ']' to the end of
    // the file would take hours.
    QByteArray headers;
    // One million bytes in all, less than the padding that gets a file refused for its size.
    // Scanning to the end from each header would take about 500,000 times 500,000 steps, 250
    // billion. There is no time limit in the test, so a return to that behaviour shows as a run
    // that does not finish.
    for (int i = 0; i < 500000; ++i)
        headers += "[\n";
    writeIni(validNonDefaultIni() + headers);
    AppSettings s(locations());
    EXPECT_FALSE(s.read());
    EXPECT_FALSE(s.settingsInvalid) << "broken syntax, values in range";
    EXPECT_EQ(s.delayValue, 120);
}

TEST_F(SettingsFolder, FailedWriteIsReportedAndLosesNothing)
{
    writeIni(validNonDefaultIni());
    AppSettings s(locations());
    ASSERT_TRUE(s.read());
    s.delayValue = 77;
    // A folder in the file's place makes saving fail on every platform, without relying on
    // permissions.
    ASSERT_TRUE(QFile::remove(iniPath()));
    ASSERT_TRUE(QDir().mkpath(iniPath()));  // the file cannot be created now

    EXPECT_FALSE(s.write());
    EXPECT_TRUE(s.writeFailed);
    // The changed value and those read earlier stay in memory after the failure, so the caller can
    // simply save again.
    EXPECT_EQ(s.delayValue, 77);
    EXPECT_EQ(s.sampleRate, 44100);

    // rmdir removes only an empty folder, so this also shows that the failed save left nothing
    // inside it.
    ASSERT_TRUE(QDir().rmdir(iniPath()));
    EXPECT_TRUE(s.write()) << "a later save succeeds once the file can be written";
    // A successful save clears the flag set by the failed one.
    EXPECT_FALSE(s.writeFailed);
    AppSettings again(locations());
    ASSERT_TRUE(again.read());
    EXPECT_EQ(again.delayValue, 77);
}

TEST(SettingsStore, ApiNumberIsAlwaysStoredButOnlyTableNumbersAreNamed)
{
    QTemporaryDir dir;
    AppSettings s({dir.path() + "/Config.ini", dir.path()});
    // The position in the array is the API number, so the order must not change.
    const char* names[] = {"UNSPECIFIED", "LINUX_ALSA", "LINUX_OSS", "UNIX_JACK",
                           "MACOSX_CORE", "WINDOWS_ASIO", "WINDOWS_DS", "RTAUDIO_DUMMY"};
    for (int n = 0; n < 8; ++n) {
        EXPECT_TRUE(s.setApiNumber(n));
        EXPECT_EQ(s.apiNumber, n);
        EXPECT_EQ(s.apiName, QLatin1String(names[n]));
    }
    // A number outside the table is stored all the same, and only the return value reports it. The
    // name expected below is left over from 7, the last number of the loop above, so the two loops
    // cannot be swapped.
    for (int n : {8, -1, 42}) {
        EXPECT_FALSE(s.setApiNumber(n));
        EXPECT_EQ(s.apiNumber, n);
        EXPECT_EQ(s.apiName, QStringLiteral("RTAUDIO_DUMMY")) << "the name stays as it was";
    }
}

TEST(SettingsStore, ResetLeavesTheFlagsAndVersionAlone)
{
    QTemporaryDir dir;
    AppSettings s({dir.path() + "/Config.ini", dir.path()});
    s.firstExecution = false;
    s.iniVersion = 3;
    s.settingsInvalid = true;
    s.writeFailed = true;
    s.delayValue = 90;
    // 5 is the default on neither platform branch, so the reset has to change number and name
    // everywhere.
    s.setApiNumber(5);
    s.resetToDefaults();
    EXPECT_TRUE(sameValues(s, s.defaults()));
    EXPECT_EQ(s.apiName, AppSettings::apiNameFor(AppSettings::platformDefaultApiNumber()));
    // The flags describe the last read or save and the version belongs to the file. A reset
    // concerns the setting values only.
    EXPECT_FALSE(s.firstExecution);
    EXPECT_EQ(s.iniVersion, 3);
    EXPECT_TRUE(s.settingsInvalid);
    EXPECT_TRUE(s.writeFailed);
}

TEST(SettingsStore, RecordingsFolderIsCreatedUnderTheDocumentsWithItsParents)
{
    QTemporaryDir dir;
    // Three levels that do not exist yet, with spaces and an accented letter, so the parents have
    // to be created as well.
    const QString documents = dir.path() + QString::fromUtf8("/Os meus documentos/ainda/não existe");
    AppSettings s({dir.path() + "/Config.ini", documents});
    const QString expected = QDir::toNativeSeparators(documents + QString::fromUtf8("/Gravações Tonvera Pro"));
    EXPECT_EQ(s.recordingsFolder(), expected);
    // recordingsFolder creates the folder as part of the call and returns it with native
    // separators, which are converted back for the check.
    EXPECT_TRUE(QFileInfo(QDir::fromNativeSeparators(s.recordingsFolder())).isDir());
#ifndef Q_OS_WIN
    // Outside Windows a backslash is an ordinary character in a file name, so one here would mean
    // a single oddly named folder instead of nested ones.
    EXPECT_FALSE(s.recordingsFolder().contains(QLatin1Char('\\')));
#endif
    AppSettings again({dir.path() + "/Config.ini", documents});  // an existing folder is fine
    EXPECT_EQ(again.recordingsFolder(), expected);
}

TEST(SettingsStore, WithoutDocumentsFolderRecordingsGoUnderHome)
{
    QTemporaryDir dir;
    AppSettings s({dir.path() + "/Config.ini", QString()});
    // An empty documents path must not simply be joined with the folder name, since that would
    // point at the root of the file system.
    EXPECT_EQ(s.recordingsFolder(),
              QDir::toNativeSeparators(PrivateHome::path() + QString::fromUtf8("/Gravações Tonvera Pro")));
    EXPECT_TRUE(QFileInfo(PrivateHome::path() + QString::fromUtf8("/Gravações Tonvera Pro")).isDir());
}

TEST(SettingsStore, UserLocationsAreNestedFoldersUnderTheConfigFolder)
{
    const AppSettings::Locations where = AppSettings::standardLocations();
    EXPECT_EQ(where.iniFile, PrivateHome::configFolder() + QStringLiteral("/Quillon Research/Tonvera Pro/Config.ini"));
    EXPECT_EQ(where.documentsFolder, PrivateHome::path() + QStringLiteral("/Documents"));

    // The default constructor uses the standard locations, so this test works on the paths given
    // by PrivateHome and not in a temporary folder.
    AppSettings s;
    EXPECT_EQ(s.iniFileName(), where.iniFile);
    s.read();
    ASSERT_TRUE(s.write());
    EXPECT_TRUE(QFileInfo(where.iniFile).isFile());
    EXPECT_FALSE(where.iniFile.contains(QLatin1Char('\\')));
    // The test does not ask for the recordings folder itself; it is expected to be there after the
    // calls above.
    EXPECT_TRUE(QFileInfo(PrivateHome::path() + QString::fromUtf8("/Documents/Gravações Tonvera Pro")).isDir());
}

TEST(SettingsStore, DeviceRefsFollowTheHistoricalKeyMapping)
{
    QTemporaryDir dir;
    AppSettings s({dir.path() + "/Config.ini", dir.path()});
    // Both references carry this one API number. The other values differ between the two devices,
    // so swapping input and output would show.
    s.setApiNumber(3);
    s.inputDeviceId = 2;
    s.inputDeviceName = "in";
    s.inputChannels = 1;
    s.outputDeviceId = 5;
    s.outputDeviceName = "out";
    s.outputChannels = 2;
    const AudioDeviceRef in = s.inputDevice();
    const AudioDeviceRef out = s.outputDevice();
    EXPECT_EQ(std::make_tuple(in.apiNumber, in.deviceNumber, in.name, in.channels),
              std::make_tuple(3, 2, QStringLiteral("in"), 1));
    EXPECT_EQ(std::make_tuple(out.apiNumber, out.deviceNumber, out.name, out.channels),
              std::make_tuple(3, 5, QStringLiteral("out"), 2));
}

} // namespace

// The interface language: a key of its own in [GUI], written once the user
// has a language, and never a reason to throw the other settings away.
struct StoredLanguage {
    const char* line;  // the [GUI] line in the file, or "" for none
    int expected;
};

class LanguageKey : public SettingsFolder, public ::testing::WithParamInterface<StoredLanguage> {};

TEST_P(LanguageKey, ReadsAsAChoiceOrAsNoneWithoutFailingTheFile)
{
    const StoredLanguage& c = GetParam();
    // This adds a second [GUI] header to a file that already has one. QSettings merges sections of
    // the same name, so the line counts as part of the first.
    writeIni(validNonDefaultIni() + "[GUI]\n" + QByteArray(c.line) + "\n");
    AppSettings s(locations());
    EXPECT_TRUE(s.read());
    EXPECT_FALSE(s.settingsInvalid);
    EXPECT_EQ(s.delayValue, 120);
    EXPECT_EQ(s.language, c.expected);
    EXPECT_EQ(AppSettings::storedLanguage(iniPath()), c.expected);
}

// 31 and 91 are accepted. 7 is a proper number but no accepted language, and the last two are text
// and a number too large for an int. All three read as 0, the same as no entry.
INSTANTIATE_TEST_SUITE_P(Values, LanguageKey,
                         ::testing::Values(StoredLanguage{"", 0}, StoredLanguage{"language=31", 31},
                                           StoredLanguage{"language=91", 91}, StoredLanguage{"language=7", 0},
                                           StoredLanguage{"language=english", 0},
                                           StoredLanguage{"language=99999999999", 0}));

TEST_F(SettingsFolder, LanguageIsWrittenInTheGuiSectionAndReadBack)
{
    AppSettings s(locations());
    s.read();
    s.language = 31;
    ASSERT_TRUE(s.write());
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    // The key has to be the last one of its section. Both layouts pass, with and without a blank
    // line between sections.
    EXPECT_TRUE(content.contains("fileVis=false\nlanguage=31\n[Settings]") || content.contains("fileVis=false\nlanguage=31\n\n[Settings]"))
        << content.constData();
    AppSettings again(locations());
    again.read();
    EXPECT_EQ(again.language, 31);
}

TEST_F(SettingsFolder, OtherValuesFailingTheirChecksKeepTheLanguage)
{
    // A delay of 500 is above the limit of 200 and resets the settings. sameValues ignores the
    // language, so it is checked separately and must still be 31.
    writeIni("[GUI]\nlanguage=31\n[Settings]\ndelayValue=500\nfirstExecution=false\n");
    AppSettings s(locations());
    EXPECT_FALSE(s.read());
    EXPECT_TRUE(sameValues(s, s.defaults()));
    EXPECT_EQ(s.language, 31);
}

TEST_F(SettingsFolder, StoredLanguageOfAMissingOrHugeFileIsNone)
{
    EXPECT_EQ(AppSettings::storedLanguage(iniPath()), 0);
    // '#' starts a comment in an INI file, so the content itself is valid and only the size makes
    // the language count as none.
    writeIni("[GUI]\nlanguage=31\n" + QByteArray(2 << 20, '#'));
    EXPECT_EQ(AppSettings::storedLanguage(iniPath()), 0);
}

// The practice client chosen last: a positive id, or none; a bad entry never
// fails the file, and no entry is written while none is chosen.
TEST_F(SettingsFolder, PracticeClientIsAnIdOrNoneWithoutFailingTheFile)
{
    // The qint64 conversions give all four pairs the same type, which a braced list in a range
    // loop needs.
    for (const auto& [line, expected] : {std::make_pair("practiceClient=17", qint64(17)),
                                         std::make_pair("practiceClient=-3", qint64(0)),
                                         std::make_pair("practiceClient=first", qint64(0)),
                                         std::make_pair("", qint64(0))}) {
        writeIni(validNonDefaultIni() + "[GUI]\n" + QByteArray(line) + "\n");
        AppSettings s(locations());
        EXPECT_TRUE(s.read()) << line;
        EXPECT_EQ(s.practiceClientId, expected) << line;
        ASSERT_TRUE(s.write());
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // For -3 and "first" the bad line is in the file before the save, so this also shows that
        // saving removes it instead of writing a 0.
        EXPECT_EQ(f.readAll().contains("practiceClient="), expected > 0) << line;
    }
}
