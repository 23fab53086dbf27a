#include "AppSettings.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

RoundTripSetup jackSetup()
{
    return {QStringLiteral("UNIX_JACK"), QStringLiteral("system"), QStringLiteral("system"), 22050, 512, 3};
}

// Names a real desktop lists: separators, percent signs, slashes, accents.
RoundTripSetup awkwardSetup()
{
    return {QStringLiteral("LINUX_ALSA"), QString::fromUtf8("USB Audio | Mic 100% (hw:2,0) \\ àé 🎤"),
            QStringLiteral("Headphones/Line Out"), 48000, 128, 4};
}

class RoundTripFile : public ::testing::Test {
protected:
    AppSettings::Locations locations() const
    {
        return {dir.path() + QStringLiteral("/Config.ini"), dir.path() + QStringLiteral("/Documents")};
    }
    void writeIni(const QByteArray& content) const
    {
        QFile f(locations().iniFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray fileContent() const
    {
        QFile f(locations().iniFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

// Each figure comes back under exactly its own devices and stream settings,
// whatever characters the device names hold, and goes away when forgotten.
TEST_F(RoundTripFile, FiguresRoundTripPerSetupAndCanBeForgotten)
{
    {
        AppSettings s(locations());
        s.read();
        ASSERT_TRUE(s.measuredRoundTrips.remember(jackSetup(), 1061));
        ASSERT_TRUE(s.measuredRoundTrips.remember(awkwardSetup(), 777));
        ASSERT_TRUE(s.write());
    }
    EXPECT_TRUE(fileContent().contains("[RoundTrip]"));

    AppSettings back(locations());
    EXPECT_TRUE(back.read());
    EXPECT_EQ(back.measuredRoundTrips.count(), 2);
    EXPECT_EQ(back.measuredRoundTrips.frames(jackSetup()), 1061);
    EXPECT_EQ(back.measuredRoundTrips.frames(awkwardSetup()), 777);

    // Any difference in what the figure depends on finds none.
    const auto differs = [](auto change) {
        RoundTripSetup s = jackSetup();
        change(s);
        return s;
    };
    for (const RoundTripSetup& other :
         {differs([](RoundTripSetup& s) { s.apiName = QStringLiteral("LINUX_ALSA"); }),
          differs([](RoundTripSetup& s) { s.inputDevice = QStringLiteral("system2"); }),
          differs([](RoundTripSetup& s) { s.outputDevice = QStringLiteral("tv-loop"); }),
          differs([](RoundTripSetup& s) { s.sampleRate = 44100; }),
          differs([](RoundTripSetup& s) { s.framesPerCycle = 256; }),
          differs([](RoundTripSetup& s) { s.numberOfBuffers = 2; })})
        EXPECT_EQ(back.measuredRoundTrips.frames(other), -1) << MeasuredRoundTrips::keyFor(other).toStdString();

    EXPECT_TRUE(back.measuredRoundTrips.forget(jackSetup()));
    EXPECT_FALSE(back.measuredRoundTrips.forget(jackSetup()));
    ASSERT_TRUE(back.write());
    AppSettings again(locations());
    again.read();
    EXPECT_EQ(again.measuredRoundTrips.frames(jackSetup()), -1);
    EXPECT_EQ(again.measuredRoundTrips.frames(awkwardSetup()), 777);

    ASSERT_TRUE(again.measuredRoundTrips.forget(awkwardSetup()));
    ASSERT_TRUE(again.write());
    EXPECT_FALSE(fileContent().contains("RoundTrip")) << "no empty section is left behind";
}

// The settings the store holds name the setup the engine is given, with the
// stream's frames per cycle in the place of the buffer size asked for.
TEST_F(RoundTripFile, StoredSettingsNameTheirSetup)
{
    AppSettings s(locations());
    s.read();
    s.setApiNumber(3);
    s.setInputDeviceName(QStringLiteral("system"));
    s.setOutputDeviceName(QStringLiteral("system"));
    s.sampleRate = 22050;
    s.bufferSize = 128;
    s.numberOfBuffers = 3;
    EXPECT_EQ(MeasuredRoundTrips::keyFor(s.roundTripSetup(512)), MeasuredRoundTrips::keyFor(jackSetup()));
    EXPECT_EQ(MeasuredRoundTrips::keyFor(jackSetup()), QStringLiteral("UNIX_JACK|system|system|22050|512|3"));
}

// A value that is not a plausible figure means "none" for its own setup,
// and keys of another form are not figures at all; the other figures and
// the rest of the file read as if they were not there.
TEST_F(RoundTripFile, BadValuesFallBackToNoneAndHarmNothingElse)
{
    const char* const bad[] = {"abc", "-5", "0", "96001", "99999999999999999999", "12.5", "1,2", "",
                               "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1cQ)", "\"1061\"x"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        writeIni(QByteArray("[AudioIO]\nPlayBackDeviceName=system\nRecordDeviceName=system\nSampleRate=44100\n"
                            "BufferSize=256\nNmrBuffers=4\nAPINumber=3\n"
                            "[Settings]\ndelayValue=120\nfirstExecution=false\n"
                            "[RoundTrip]\nUNIX_JACK|system|system|22050|512|3=")
                 + value
                 + "\nUNIX_JACK|system|system|44100|256|4=640\n"
                   "notOurs=500\nUNIX_JACK|system|system|22050|512=500\nUNIX_JACK|a|b|22050|0512|3=500\n"
                   "UNIX_JACK|a\\b|c|22050|512|3=500\n");
        AppSettings s(locations());
        EXPECT_TRUE(s.read());
        EXPECT_FALSE(s.settingsInvalid);
        EXPECT_EQ(s.sampleRate, 44100);
        EXPECT_EQ(s.delayValue, 120);
        EXPECT_EQ(s.measuredRoundTrips.frames(jackSetup()), -1);
        EXPECT_EQ(s.measuredRoundTrips.frames(s.roundTripSetup(256)), 640);
        EXPECT_EQ(s.measuredRoundTrips.count(), 1);
    }
}

// Figures outside what a device can take are refused when stored, too.
TEST(MeasuredRoundTrips, RemembersOnlyPlausibleFigures)
{
    MeasuredRoundTrips trips;
    EXPECT_FALSE(trips.remember(jackSetup(), 0));
    EXPECT_FALSE(trips.remember(jackSetup(), -1));
    EXPECT_FALSE(trips.remember(jackSetup(), MeasuredRoundTrips::kLongestFrames + 1));
    EXPECT_EQ(trips.frames(jackSetup()), -1);
    EXPECT_TRUE(trips.remember(jackSetup(), MeasuredRoundTrips::kLongestFrames));
    EXPECT_EQ(trips.frames(jackSetup()), MeasuredRoundTrips::kLongestFrames);
}
