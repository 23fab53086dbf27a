/*
 * Checks the spectral analysis of one signal segment against direct sums written out in the tests,
 * then the pitch candidates derived from it. The tests fill segment() and call transformSegment,
 * computePowerSpectrum and, for pitch, findPitchCandidates in that order, with the results passed
 * along inside the same object. Later steps overwrite buffers that earlier ones used, so a test
 * that needs the samples afterwards keeps its own copy. The closing tests cover sizes that do not
 * fit: requireFit ends the process, while the per-block calls return without effect.
 */
#include "SegmentAnalysis.h"
#include "Transform.h"
#include "AnalysisWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <vector>

namespace {

const double Pi = 3.14159265358979323846;

// The factor 32768 brings the samples to 16-bit scale: the fundamental peaks at 0.25 * 32768 =
// 8192, the second harmonic at 4096. Nothing is band-limited, so 11 * f0 must stay below half the
// sample rate.
void fillHarmonic(SegmentAnalysis& seg, int sampleRate, double f0)
{
    for (int n = 0; n < seg.size(); ++n) {
        double v = 0.0;
        for (int h = 1; h <= 11; ++h)
            v += std::sin(2.0 * Pi * f0 * h * n / sampleRate) * 0.25 / h;
        seg.segment()[n] = 32768.0 * v;
    }
}

TEST(StatSeg, PowerOfSilenceIsTheFloor)
{
    const int S = 512;
    SegmentAnalysis seg(S);
    Transform transform(S);
    AnalysisWindow window(S);
    // The segment is not filled first, so this relies on a new object holding zeros. The power is
    // then just the added 0.0001, and 10 * log10(0.0001) gives -40 dB.
    seg.transformSegment(transform, window);
    seg.computePowerSpectrum(S);
    for (int k = 0; k < S / 2; ++k) {
        EXPECT_DOUBLE_EQ(seg.power()[k], 0.0001) << k;
        EXPECT_DOUBLE_EQ(seg.powerCopy()[k], 0.0001) << k;
        // By now the first half of the segment holds the power, no longer the samples.
        EXPECT_DOUBLE_EQ(seg.segment()[k], 0.0001) << k;
        EXPECT_NEAR(seg.dB()[k], -40.0, 1e-9) << k;
    }
}

TEST(StatSeg, WholeSegmentSpectrumIsTheWindowedOddDft)
{
    const int S = 64;
    SegmentAnalysis seg(S);
    Transform transform(S);
    AnalysisWindow window(S);
    std::vector<double> x(S);
    for (int n = 0; n < S; ++n)
        x[n] = seg.segment()[n] = std::cos(0.3 * n) * 100.0 + n;
    seg.transformSegment(transform, window);
    seg.computePowerSpectrum(S);
    for (int k = 0; k < S / 2; ++k) {
        // Bins sit at k + 0.5, so none falls on DC or Nyquist, and S / 2 complex values describe
        // the real input completely.
        std::complex<double> bin = 0.0;
        for (int n = 0; n < S; ++n)
            bin += x[n] * window.values()[n] * std::polar(1.0, -2.0 * Pi * (k + 0.5) * n / S);
        EXPECT_NEAR(seg.spectrum()[2 * k], bin.real(), 1e-8);
        EXPECT_NEAR(seg.spectrum()[2 * k + 1], bin.imag(), 1e-8);
        // The tolerance grows with the bin's power, as the rounding error does; the 1.0 keeps it
        // from vanishing for bins near zero.
        EXPECT_NEAR(seg.power()[k], std::norm(bin) + 0.0001, 1e-6 * (1.0 + std::norm(bin)));
    }
    EXPECT_EQ(seg.subsegmentRatio(), 1);
}

TEST(StatSeg, SubsegmentsComeFromTheMiddleAndKeepThePower)
{
    const int S = 256, n = 64;
    SegmentAnalysis seg(S);
    Transform small(n);
    AnalysisWindow window(n);
    std::vector<double> x(S);
    for (int i = 0; i < S; ++i)
        x[i] = seg.segment()[i] = std::sin(0.1 * i * i);
    seg.transformSegment(small, window);
    ASSERT_EQ(seg.subsegmentRatio(), 4);
    seg.computePowerSpectrum(n);
    for (int j = 0; j < 4; ++j) {
        // The subsegments overlap by half and are centred: with S = 256 and n = 64 they start at
        // 48, 80, 112 and 144, and the last ends at 208, leaving 48 samples free on either side.
        const int start = j * n / 2 + S / 4 - n / 4;
        for (int k = 0; k < n / 2; ++k) {
            std::complex<double> bin = 0.0;
            for (int i = 0; i < n; ++i)
                bin += x[start + i] * window.values()[i] * std::polar(1.0, -2.0 * Pi * (k + 0.5) * i / n);
            // Each subsegment yields n / 2 = 32 bins, stored one subsegment after another, so four
            // of them fill exactly S / 2 = 128 places.
            const int at = j * n / 2 + k;
            EXPECT_NEAR(seg.subspectra()[2 * at], bin.real(), 1e-9);
            EXPECT_NEAR(seg.subspectra()[2 * at + 1], bin.imag(), 1e-9);
            EXPECT_NEAR(seg.powerCopy()[at], std::norm(bin) + 0.0001, 1e-9);
        }
    }
    for (int k = 0; k < S / 2; ++k)
        EXPECT_EQ(seg.power()[k], 0.0) << "the whole-segment power is left alone";
}

struct QuefrencyCase {
    int sampleRate;
    int segmentLength;
    int expected;
};

void PrintTo(const QuefrencyCase& c, std::ostream* os) { *os << c.sampleRate << "Hz_S" << c.segmentLength; }

class LowestQuefrency : public ::testing::TestWithParam<QuefrencyCase> {};

// A plain 44100 / 2100 would give 21, but 20 is expected. Going through a whole bin agrees with
// the table: 2100 * 2048 / 44100 = 97.5, rounded to 98, and 2048 / 98 = 20.9 cut to 20. At 8000 Hz
// the period is under 4 samples, so the minimum of 18 applies.
TEST_P(LowestQuefrency, IsTheBinOf2100HzButAtLeast18)
{
    const auto c = GetParam();
    EXPECT_EQ(SegmentAnalysis::lowestQuefrency(c.sampleRate, c.segmentLength), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, LowestQuefrency,
                         ::testing::Values(QuefrencyCase{ 44100, 2048, 20 }, QuefrencyCase{ 8000, 512, 18 },
                                           QuefrencyCase{ 11025, 512, 18 }, QuefrencyCase{ 22050, 1024, 18 },
                                           QuefrencyCase{ 48000, 2048, 22 }));

struct PitchCase {
    int sampleRate;
    int size;
    double f0;
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.f0 << "Hz_at_" << c.sampleRate << "_S" << c.size; }

class CepstralCandidates : public ::testing::TestWithParam<PitchCase> {};

TEST_P(CepstralCandidates, StrongestCandidateIsThePitchPeriod)
{
    const auto c = GetParam();
    SegmentAnalysis seg(c.size);
    Transform transform(c.size);
    AnalysisWindow window(c.size);
    fillHarmonic(seg, c.sampleRate, c.f0);
    seg.transformSegment(transform, window);
    seg.computePowerSpectrum(c.size);
    // Gives the zero check below its meaning: the power was there before the candidate search.
    EXPECT_GT(seg.power()[0], 0.0);
    seg.findPitchCandidates(transform, c.sampleRate, c.size);

    for (int k = 0; k < c.size / 2; ++k)
        ASSERT_EQ(seg.power()[k], 0.0) << "candidates clear the power";
    ASSERT_GE(seg.candidateCount(), 2);
    ASSERT_LE(seg.candidateCount(), SegmentAnalysis::kMaxCandidates);
    const double period = c.sampleRate / c.f0;
    // A candidate value counts periods per c.size samples, so the division yields the period in
    // samples. For 150 Hz at 11025 Hz that is 73.5, and 72 to 75 pass.
    const int found = static_cast<int>(c.size / seg.candidateValue(0));
    EXPECT_NEAR(found, period, 1.5);
    for (int i = 1; i < seg.candidateCount(); ++i)
        EXPECT_LE(seg.candidateAmplitude(i), seg.candidateAmplitude(i - 1)) << "strongest first";
    for (int i = 0; i < seg.candidateCount(); ++i) {
        EXPECT_GT(seg.candidateAmplitude(i), 0.0);
        const double quefrency = c.size / seg.candidateValue(i);
        EXPECT_GE(quefrency, SegmentAnalysis::lowestQuefrency(c.sampleRate, c.size) - 1e-9);
        EXPECT_LT(quefrency, c.size / 2);
    }
    // Unused slots keep amplitude 0 and value 1, so dividing by a value stays defined even past
    // candidateCount().
    for (int i = seg.candidateCount(); i < SegmentAnalysis::kMaxCandidates; ++i) {
        EXPECT_EQ(seg.candidateAmplitude(i), 0.0);
        EXPECT_EQ(seg.candidateValue(i), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, CepstralCandidates,
                         ::testing::Values(PitchCase{ 11025, 512, 150.0 }, PitchCase{ 22050, 1024, 120.0 },
                                           PitchCase{ 44100, 2048, 210.0 }, PitchCase{ 44100, 2048, 100.0 }));

TEST(StatSegDeathTest, MismatchedSizesEndTheProcessWithTheirTextAtSetUp)
{
    SegmentAnalysis seg(256);
    Transform t512(512), t256(256), t128(128), t16(16);
    AnalysisWindow w256(256), w128(128), w64(64);
    EXPECT_EXIT(seg.requireFit(t512, w256, false), ::testing::ExitedWithCode(1), "^STATSEG::dirsegtrans_1\n$");
    EXPECT_EXIT(seg.requireFit(t256, w128, false), ::testing::ExitedWithCode(1), "^STATSEG::dirsegtrans_2\n$");
    EXPECT_EXIT(seg.requireFit(t16, w64, false), ::testing::ExitedWithCode(1), "^STATSEG::dirsegtrans_3\n$");
    EXPECT_EXIT(seg.requireFit(t128, w64, false), ::testing::ExitedWithCode(1), "^STATSEG::dirsegtrans_4\n$");
    // The same 128-point pair passes below with false: the last argument adds the demand of the
    // pitch search, which needs a transform as long as the segment.
    EXPECT_EXIT(seg.requireFit(t128, w128, true), ::testing::ExitedWithCode(1), "^STATSEG::pitchcand\n$");
    // These two run in the test process itself, so an exit here would end the whole test program.
    seg.requireFit(t256, w256, true);
    seg.requireFit(t128, w128, false);
}

// The per-block calls run on the audio thread: given sizes that do not fit
// they neither print nor end the process, and leave the analysis untouched.
TEST(StatSeg, PerBlockCallsWithSizesThatDoNotFitDoNothing)
{
    SegmentAnalysis seg(256);
    Transform t512(512), t128(128);
    AnalysisWindow w256(256);
    std::fill(seg.segment(), seg.segment() + 256, 0.5);
    seg.transformSegment(t512, w256);
    EXPECT_EQ(seg.segment()[0], 0.5) << "the segment was not touched";
    seg.findPitchCandidates(t128, 22050, 256);
    EXPECT_EQ(seg.candidateCount(), 0);
}

} // namespace
