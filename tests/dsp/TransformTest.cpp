/*
 * Checks the in-place real-input transform against slow direct sums, and the sine window against
 * its closed form. A real sequence of length L travels as two arrays of L / 2 values, even samples
 * in re and odd ones in im; split() builds that form and the same arrays receive the result.
 * Random sequences come from fixed seeds, so a failure repeats. The remaining tests pin down the
 * phase rotation, the fallback for an unknown type and the lengths the constructor refuses.
 */
#include "Transform.h"
#include "AnalysisWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

// Test names read "Ordinary", not the enumerator's bytes.
void PrintTo(TransformType type, std::ostream* out)
{
    *out << (type == TransformType::Ordinary ? "Ordinary" : type == TransformType::OddFrequency ? "OddFrequency" : "Other");
}

namespace {

const double Pi = 3.14159265358979323846;

std::vector<double> randomSequence(int length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
    std::vector<double> x(length);
    for (auto& v : x)
        v = uniform(generator);
    return x;
}

struct Split {
    std::vector<double> re, im;
};

// Needs an even length, since each step reads x[n + 1]. The values 1, 2, 3, 4 become re = {1, 3}
// and im = {2, 4}.
Split split(const std::vector<double>& x)
{
    Split s;
    for (size_t n = 0; n < x.size(); n += 2) {
        s.re.push_back(x[n]);
        s.im.push_back(x[n + 1]);
    }
    return s;
}

// Direct sum of x[n] * exp(-2*pi*i*(k + offset)*n/L).
std::complex<double> directBin(const std::vector<double>& x, double k)
{
    // Callers include the offset in k, passing k + 0.5 for the odd-frequency bins.
    std::complex<double> sum = 0.0;
    const double L = double(x.size());
    for (size_t n = 0; n < x.size(); ++n)
        sum += x[n] * std::polar(1.0, -2.0 * Pi * k * double(n) / L);
    return sum;
}

// PhaseTwiddle is left out of the types below because its inverse uses only the real parts and so
// cannot return the input.
class TransformRoundTrip : public ::testing::TestWithParam<std::tuple<int, TransformType>> {};

TEST_P(TransformRoundTrip, InverseReturnsTheInput)
{
    const auto [length, type] = GetParam();
    Transform transform(length);
    // Adding the length to the seed gives each length a sequence of its own.
    const auto x = randomSequence(length, 7u + length);
    Split s = split(x);
    transform.forward(s.re.data(), s.im.data(), type);
    transform.inverse(s.re.data(), s.im.data(), type);
    for (int n = 0; n < length / 2; ++n) {
        EXPECT_NEAR(s.re[n], x[2 * n], 1e-9) << "n=" << 2 * n;
        EXPECT_NEAR(s.im[n], x[2 * n + 1], 1e-9) << "n=" << 2 * n + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(LengthsAndTypes, TransformRoundTrip,
                         ::testing::Combine(::testing::Values(4, 8, 64, 512, 2048),
                                            ::testing::Values(TransformType::Ordinary, TransformType::OddFrequency)));

class TransformClosedForm : public ::testing::TestWithParam<int> {};

TEST_P(TransformClosedForm, OrdinaryDftPacksDcAndNyquistIntoBinZero)
{
    const int L = GetParam();
    const int M = L / 2;
    Transform transform(L);
    const auto x = randomSequence(L, 11u);
    Split s = split(x);
    transform.forward(s.re.data(), s.im.data(), TransformType::Ordinary);
    const double tolerance = 1e-6;
    // For real input the bins 0 and M are both real, so they share slot 0: DC in re[0], Nyquist in
    // im[0]. With L = 4 the arrays hold re = {X0, Re X1} and im = {X2, Im X1}.
    EXPECT_NEAR(s.re[0], directBin(x, 0).real(), tolerance);
    EXPECT_NEAR(s.im[0], directBin(x, M).real(), tolerance);
    for (int k = 1; k < M; ++k) {
        const auto expected = directBin(x, k);
        EXPECT_NEAR(s.re[k], expected.real(), tolerance) << "k=" << k;
        EXPECT_NEAR(s.im[k], expected.imag(), tolerance) << "k=" << k;
    }
}

TEST_P(TransformClosedForm, OddDftHasBinsAtHalfIntegerFrequencies)
{
    const int L = GetParam();
    Transform transform(L);
    const auto x = randomSequence(L, 13u);
    Split s = split(x);
    transform.forward(s.re.data(), s.im.data(), TransformType::OddFrequency);
    const double tolerance = 1e-6;
    // No packing is needed here: the bin at L - k - 0.5 is the conjugate of the one at k + 0.5.
    // With L = 4, the bins at 0.5 and 1.5 determine those at 3.5 and 2.5.
    for (int k = 0; k < L / 2; ++k) {
        const auto expected = directBin(x, k + 0.5);
        EXPECT_NEAR(s.re[k], expected.real(), tolerance) << "k=" << k;
        EXPECT_NEAR(s.im[k], expected.imag(), tolerance) << "k=" << k;
    }
}

TEST_P(TransformClosedForm, OddInverseIsTheRealPartOfTheHalfSpectrumSum)
{
    const int L = GetParam();
    const int M = L / 2;
    Transform transform(L);
    const auto X = randomSequence(L, 17u); // arbitrary spectrum, re/im interleaved
    Split s = split(X);
    transform.inverse(s.re.data(), s.im.data(), TransformType::OddFrequency);
    for (int n = 0; n < L; ++n) {
        std::complex<double> sum = 0.0;
        for (int k = 0; k < M; ++k)
            sum += std::complex<double>(X[2 * k], X[2 * k + 1]) * std::polar(1.0, 2.0 * Pi * (k + 0.5) * n / L);
        // The sum covers only half the spectrum. The conjugate half would add the same real part
        // again, hence 2 / L in place of the usual 1 / L.
        const double expected = 2.0 / L * sum.real();
        // The time signal comes back in split form: sample 6 is in re[3], sample 7 in im[3].
        const double got = n % 2 == 0 ? s.re[n / 2] : s.im[n / 2];
        EXPECT_NEAR(got, expected, 1e-7) << "n=" << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, TransformClosedForm, ::testing::Values(4, 16, 256, 1024));

TEST(Transform, OrdinaryDftOfOnesIsAllInTheDcTerm)
{
    const int L = 1024;
    Transform transform(L);
    std::vector<double> re(L / 2, 1.0), im(L / 2, 1.0);
    transform.forward(re.data(), im.data(), TransformType::Ordinary);
    // The DC bin sums 1024 ones to L, while at Nyquist the signs alternate and cancel.
    EXPECT_NEAR(re[0], L, 1e-9);
    EXPECT_NEAR(im[0], 0.0, 1e-9);
    for (int k = 1; k < L / 2; ++k) {
        EXPECT_NEAR(re[k], 0.0, 1e-9) << k;
        EXPECT_NEAR(im[k], 0.0, 1e-9) << k;
    }
}

TEST(Transform, PhaseTwiddleRotatesEachBinAndItsInverseKeepsRealParts)
{
    const int L = 64, M = 32;
    Transform transform(L);
    const auto x = randomSequence(L, 19u);
    Split s = split(x);
    transform.forward(s.re.data(), s.im.data(), TransformType::PhaseTwiddle);
    for (int k = 0; k < M; ++k) {
        // The angle grows linearly with the bin: for L = 64 it is 33 * pi / 128 at k = 0 and three
        // times that at k = 1. This type only rotates the bins in place and computes no DFT.
        const double theta = (2.0 * k + 1) * (M + 1) * Pi / (2.0 * L);
        const auto expected = std::complex<double>(x[2 * k], x[2 * k + 1]) * std::polar(1.0, -theta);
        EXPECT_NEAR(s.re[k], expected.real(), 1e-9);
        EXPECT_NEAR(s.im[k], expected.imag(), 1e-9);
    }
    Split t = split(x);
    transform.inverse(t.re.data(), t.im.data(), TransformType::PhaseTwiddle);
    for (int k = 0; k < M; ++k) {
        const double theta = (2.0 * k + 1) * (M + 1) * Pi / (2.0 * L);
        // The imaginary inputs x[2 * k + 1] do not enter the result: each real part alone is
        // turned by +theta.
        EXPECT_NEAR(t.re[k], x[2 * k] * std::cos(theta), 1e-9);
        EXPECT_NEAR(t.im[k], x[2 * k] * std::sin(theta), 1e-9);
    }
}

// A type read back from a stored number can lie outside the enumeration.
TEST(Transform, UnknownTypeWarnsAndActsAsOrdinaryDft)
{
    const int L = 32;
    Transform transform(L);
    const auto x = randomSequence(L, 23u);
    Split expected = split(x);
    // The reference runs before the capture starts, so the captured text belongs to the unknown
    // type alone.
    transform.forward(expected.re.data(), expected.im.data(), TransformType::Ordinary);
    Split s = split(x);
    ::testing::internal::CaptureStderr();
    transform.forward(s.re.data(), s.im.data(), static_cast<TransformType>(5));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unknown Transform type (DFT considered)\n");
    // Exact equality is intended: the fallback must do the very same arithmetic as Ordinary, not
    // merely come close.
    EXPECT_EQ(s.re, expected.re);
    EXPECT_EQ(s.im, expected.im);
}

TEST(TransformDeathTest, LengthsBeyondTheTablesEndTheProcess)
{
    // The constructor itself exits, so building a temporary is enough. The three lengths are above
    // 2048, not a power of two, and below 4; the number ending each message tells them apart.
    EXPECT_EXIT(Transform(4096), ::testing::ExitedWithCode(1), "^ERROR: TRANSFORM::init:11\n$");
    EXPECT_EXIT(Transform(1000), ::testing::ExitedWithCode(1), "^ERROR: TRANSFORM::init:9\n$");
    EXPECT_EXIT(Transform(2), ::testing::ExitedWithCode(1), "^ERROR: TRANSFORM::init:0\n$");
}

TEST(Window, SineWindowPreservesMeanPower)
{
    const int L = 512;
    AnalysisWindow window(L);
    ASSERT_EQ(window.length(), L);
    EXPECT_NEAR(window.values()[0], std::sqrt(2.0) * std::sin(0.5 * Pi / L), 1e-15);
    double sumSquares = 0.0;
    for (int i = 0; i < L; ++i)
        sumSquares += window.values()[i] * window.values()[i];
    // The squares of a sine sampled at half-integer steps average 1/2, and the factor sqrt(2)
    // doubles that to 1, so windowing leaves the mean power of a steady signal level unchanged.
    EXPECT_NEAR(sumSquares / L, 1.0, 1e-12);
    std::vector<double> x(L, 2.0);
    window.apply(x.data());
    EXPECT_DOUBLE_EQ(x[L / 2], 2.0 * window.values()[L / 2]);
}

} // namespace
