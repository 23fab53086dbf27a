/*
 * Pins down the rules for audio interface numbers: how the numbers stored in the INI file
 * translate to RtAudio's enumeration and back, which interfaces the build contains, and which
 * playback rates each one accepts. The functions under test are called without any object or open
 * device, so no sound hardware is needed.
 */
#include "AudioApi.h"

#include <gtest/gtest.h>

#include <set>

// The INI file's API numbers are not RtAudio 5's: every number of the file's
// table must reach the interface of the same name and come back unchanged.
TEST(AudioApi, FileNumbersMapToTheInterfacesOfTheSameName)
{
    const struct {
        int file;
        RtAudio::Api api;
    } table[] = {
        {0, RtAudio::UNSPECIFIED}, {1, RtAudio::LINUX_ALSA},   {2, RtAudio::LINUX_OSS},
        {3, RtAudio::UNIX_JACK},   {4, RtAudio::MACOSX_CORE},  {5, RtAudio::WINDOWS_ASIO},
        {6, RtAudio::WINDOWS_DS},  {7, RtAudio::RTAUDIO_DUMMY},
    };
    // Checking both directions in each row catches two numbers swapped on one side only.
    for (const auto& row : table) {
        RtAudio::Api api{};
        ASSERT_TRUE(AudioApi::toRtAudio(row.file, &api)) << row.file;
        EXPECT_EQ(api, row.api) << row.file;
        EXPECT_EQ(AudioApi::fromRtAudio(row.api), row.file) << row.file;
    }
}

TEST(AudioApi, NumbersOutsideTheTableAndInterfacesWithoutANumberAreRefused)
{
    RtAudio::Api api{};
    // -1 and 8 lie just outside the table's 0 to 7. As -1 is also fromRtAudio's answer for an
    // interface without a number, refusing it here keeps that answer from turning back into an
    // interface.
    for (int n : {-1, 8, 9, 100})
        EXPECT_FALSE(AudioApi::toRtAudio(n, &api)) << n;
    EXPECT_EQ(AudioApi::fromRtAudio(RtAudio::LINUX_PULSE), -1);
    EXPECT_EQ(AudioApi::fromRtAudio(RtAudio::WINDOWS_WASAPI), -1);
}

TEST(AudioApi, PlatformDefaultAndCompiledInterfaces)
{
#ifdef _WIN32
    EXPECT_EQ(AudioApi::platformDefault(), AudioApi::kDirectSound);
#else
    // This branch serves every build other than Windows and expects both ALSA and JACK in it, so a
    // build that lacks either fails here.
    EXPECT_EQ(AudioApi::platformDefault(), AudioApi::kAlsa);
    EXPECT_TRUE(AudioApi::isCompiled(AudioApi::kAlsa));
    EXPECT_TRUE(AudioApi::isCompiled(AudioApi::kJack));
    EXPECT_FALSE(AudioApi::isCompiled(AudioApi::kDirectSound));
    EXPECT_FALSE(AudioApi::isCompiled(AudioApi::kAsio));
#endif
    EXPECT_TRUE(AudioApi::isCompiled(AudioApi::kUnspecified));
    EXPECT_FALSE(AudioApi::isCompiled(42));
}

TEST(AudioApi, PlaybackRatesByInterface)
{
    // Rates outside this set, such as 8000, 16000 and 96000, must be refused by all four
    // interfaces in the loop.
    const std::set<int> offered = {11025, 22050, 32000, 44100, 48000};
    for (int api : {AudioApi::kDirectSound, AudioApi::kAlsa, AudioApi::kJack, AudioApi::kCoreAudio})
        for (int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000})
            EXPECT_EQ(AudioApi::acceptsPlaybackRate(api, rate), offered.count(rate) == 1) << api << " " << rate;
    for (int rate : {11025, 22050, 32000, 96000})
        EXPECT_FALSE(AudioApi::acceptsPlaybackRate(AudioApi::kAsio, rate)) << rate;
    EXPECT_TRUE(AudioApi::acceptsPlaybackRate(AudioApi::kAsio, 44100));
    EXPECT_TRUE(AudioApi::acceptsPlaybackRate(AudioApi::kAsio, 48000));
    // 22050 is a rate the four interfaces above accept, so a refusal here is due to the interface
    // number; 9 is not in the table at all.
    for (int api : {AudioApi::kUnspecified, AudioApi::kOss, AudioApi::kDummy, 9})
        EXPECT_FALSE(AudioApi::acceptsPlaybackRate(api, 22050)) << api;
}
