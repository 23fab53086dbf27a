/*
 * Checks how a loopback recording is turned into a round-trip delay, using computed signals
 * instead of audio hardware. In the first stage a probe sweep is mixed into a silent window at a
 * chosen lag and level, and findEcho must grade the result and locate the probe. The second stage
 * is tested apart from the first: judge gets hand-made echoes and must combine several tries into
 * one verdict. The last test covers the sweep that the synthetic recordings are built from. No
 * state passes between the tests.
 */
#include "LoopbackAnalysis.h"
#include "ProbeSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using Quality = LoopbackAnalysis::Echo::Quality;
using Outcome = LoopbackAnalysis::Verdict::Outcome;

namespace {

constexpr float kPeak = 0.1f;

// What an input hears during one try: the probe lag frames late, scaled,
// with an optional copy (an echo) and white noise.
struct Heard {
    long lag = 0;
    // Negative inverts the probe; 0 leaves it out, so only noise, if there is some, remains.
    float gain = 1.0f;
    float noisePeak = 0.0f;
    long echoAfter = 0; // 0: no echo
    float echoGain = 0.0f;
};

// Mixes by addition and never limits the sum, so a large gain leaves samples beyond full scale for
// the analysis to notice.
std::vector<float> recordingOf(const LoopbackAnalysis& analysis, const std::vector<float>& probe, const Heard& h)
{
    // findEcho receives a bare pointer without a length, so the buffer must hold exactly the
    // window the analysis asks for.
    std::vector<float> r(size_t(analysis.windowFrames()), 0.0f);
    // The fixed seed repeats the same noise on every run, so a case cannot pass once and fail the
    // next time.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (size_t n = 0; n < probe.size(); ++n) {
        // Probe frames that would land past the end of the window are dropped.
        if (size_t(h.lag) + n < r.size())
            r[size_t(h.lag) + n] += h.gain * probe[n];
        if (h.echoAfter > 0 && size_t(h.lag + h.echoAfter) + n < r.size())
            r[size_t(h.lag + h.echoAfter) + n] += h.echoGain * probe[n];
    }
    if (h.noisePeak > 0)
        for (float& v : r)
            v += h.noisePeak * noise(random);
    return r;
}

struct EchoCase {
    // Also becomes part of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* label;
    int rate;
    Heard heard;
    Quality expected;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.label; }

class FindsTheEcho : public ::testing::TestWithParam<EchoCase> {};

} // namespace

// The probe is found at its exact lag whenever it came back clearly (quiet
// or loud, inverted, with some noise, at the ends of the search range), and
// every way of not coming back clearly is named.
TEST_P(FindsTheEcho, AtItsLagOrNamesTheTrouble)
{
    const EchoCase c = GetParam();
    const std::vector<float> probe = makeProbeSweep(c.rate, 0.25, kPeak);
    // The search reaches half a second: 11025 frames at 22050 Hz, which is exactly the lag of the
    // longestLookedFor case.
    const LoopbackAnalysis analysis(probe, c.rate / 2, c.rate);
    const std::vector<float> recorded = recordingOf(analysis, probe, c.heard);
    const LoopbackAnalysis::Echo echo = analysis.findEcho(recorded.data());
    EXPECT_EQ(echo.quality, c.expected) << "correlation " << echo.correlation << ", peak/rest " << echo.peakToRest;
    // A clipped probe must still be located to the frame; for silent or noisy recordings the lag
    // is left unchecked.
    if (c.expected == Quality::Clear || c.expected == Quality::Clipped)
        EXPECT_EQ(echo.lagFrames, c.heard.lag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindsTheEcho,
    ::testing::Values(
        EchoCase{"atOnce", 22050, {0}, Quality::Clear},
        EchoCase{"oneFrame", 22050, {1}, Quality::Clear},
        EchoCase{"jackLoop", 22050, {1061}, Quality::Clear},
        EchoCase{"longestLookedFor", 22050, {11025}, Quality::Clear},
        EchoCase{"at48k", 48000, {4567}, Quality::Clear},
        EchoCase{"at11025", 11025, {300}, Quality::Clear},
        EchoCase{"faintFromHeadphones", 44100, {2000, 0.02f}, Quality::Clear},
        EchoCase{"inverted", 22050, {700, -0.8f}, Quality::Clear},
        EchoCase{"someRoomNoise", 22050, {900, 1.0f, 0.05f}, Quality::Clear},
        EchoCase{"weakerReflection", 22050, {900, 1.0f, 0.0f, 400, 0.4f}, Quality::Clear},
        EchoCase{"silence", 22050, {500, 0.0f}, Quality::Silent},
        EchoCase{"onlyNoise", 22050, {500, 0.0f, 0.3f}, Quality::Silent},
        EchoCase{"buriedInNoise", 22050, {500, 1.0f, 0.7f}, Quality::Noisy},
        EchoCase{"reflectionAsStrong", 22050, {500, 1.0f, 0.0f, 300, 1.0f}, Quality::Noisy},
        EchoCase{"overdriven", 22050, {500, 12.0f}, Quality::Clipped}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.label); });

namespace {

LoopbackAnalysis::Echo echo(Quality q, long lag)
{
    LoopbackAnalysis::Echo e;
    e.quality = q;
    e.lagFrames = lag;
    return e;
}

struct JudgeCase {
    const char* label;
    std::vector<LoopbackAnalysis::Echo> echoes;
    Outcome expected;
    // -1 whenever the expected outcome is not Measured.
    long roundTrip;
};

void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.label; }

class JudgesTheTries : public ::testing::TestWithParam<JudgeCase> {};

} // namespace

// Three clear tries within a frame give their median; anything else gives
// the first trouble, clipping before silence before noise before disagreement.
TEST_P(JudgesTheTries, AsOneVerdict)
{
    const JudgeCase c = GetParam();
    const LoopbackAnalysis analysis(makeProbeSweep(22050, 0.25, kPeak), 11025, 22050);
    const LoopbackAnalysis::Verdict v = analysis.judge(c.echoes);
    EXPECT_EQ(v.outcome, c.expected);
    EXPECT_EQ(v.roundTripFrames, c.roundTrip);
    // The verdict keeps the tries it was given, also when it rejects them.
    EXPECT_EQ(v.echoes.size(), c.echoes.size());
}

// For 101, 100, 101 the spread is one frame and the sorted middle is 101; 100, 102, 100 spreads
// over two and is refused, though two tries agree. The mixed cases put the lesser trouble first in
// the list, so taking the first one met would fail.
INSTANTIATE_TEST_SUITE_P(
    Tries, JudgesTheTries,
    ::testing::Values(
        JudgeCase{"agree",
                  {echo(Quality::Clear, 1061), echo(Quality::Clear, 1061), echo(Quality::Clear, 1061)},
                  Outcome::Measured, 1061},
        JudgeCase{"withinOneFrame",
                  {echo(Quality::Clear, 101), echo(Quality::Clear, 100), echo(Quality::Clear, 101)},
                  Outcome::Measured, 101},
        JudgeCase{"twoFramesApart",
                  {echo(Quality::Clear, 100), echo(Quality::Clear, 102), echo(Quality::Clear, 100)},
                  Outcome::NotRepeatable, -1},
        JudgeCase{"onePeriodApart",
                  {echo(Quality::Clear, 1061), echo(Quality::Clear, 1573), echo(Quality::Clear, 1061)},
                  Outcome::NotRepeatable, -1},
        JudgeCase{"oneSilent",
                  {echo(Quality::Clear, 100), echo(Quality::Silent, -1), echo(Quality::Clear, 100)},
                  Outcome::NoSignal, -1},
        JudgeCase{"oneNoisy",
                  {echo(Quality::Clear, 100), echo(Quality::Clear, 100), echo(Quality::Noisy, 100)},
                  Outcome::TooNoisy, -1},
        JudgeCase{"clippedWinsOverSilent",
                  {echo(Quality::Silent, -1), echo(Quality::Clipped, 100), echo(Quality::Noisy, 100)},
                  Outcome::Clipped, -1},
        JudgeCase{"silentWinsOverNoisy",
                  {echo(Quality::Noisy, 100), echo(Quality::Silent, -1), echo(Quality::Clear, 100)},
                  Outcome::NoSignal, -1},
        JudgeCase{"noTries", {}, Outcome::NoSignal, -1}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.label); });

// The sweep is quiet, starts and ends at silence, and is as long as asked.
TEST(ProbeSweep, IsQuietAndStartsAndEndsSoftly)
{
    for (int rate : {11025, 22050, 48000}) {
        const std::vector<float> sweep = makeProbeSweep(rate, 0.25, kPeak);
        // At 22050 Hz the length is 5512.5 frames, which lround takes up to 5513; truncating would
        // give 5512.
        EXPECT_EQ(sweep.size(), size_t(std::lround(0.25 * rate)));
        float peak = 0;
        for (float v : sweep)
            peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, kPeak);
        // The lower bound keeps a silent or far too weak sweep from passing the limit above.
        EXPECT_GT(peak, 0.9f * kPeak);
        EXPECT_NEAR(sweep.front(), 0.0f, 1e-6f);
        EXPECT_NEAR(sweep.back(), 0.0f, 1e-6f);
    }
}
