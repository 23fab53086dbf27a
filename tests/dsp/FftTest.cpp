#include "Fft.h"
#include "MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Exact = std::complex<long double>;

// The sizes the program transforms: the pitch toolkit's up to 1024 points,
// the display's 512, the phase vocoder's frames of 256 to 2048, and the
// smallest ones, where the split's special bins crowd together.
const int kPointCounts[] = { 2, 4, 8, 64, 256, 512, 1024, 2048 };

std::vector<Exact> randomValues(int count, unsigned seed, bool real)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<Exact> values(size_t(count), 0.0L);
    for (auto& v : values)
        v = Exact(uniform(generator), real ? 0.0 : uniform(generator));
    return values;
}

// sum over n of x[n] exp(sign * 2 pi i (k + shift) n / length), k < bins,
// summed directly in long double. The angle's numerator is reduced modulo
// 2 * length before the sine and cosine, so the reference stays exact to
// far below the precision of the transform it checks.
std::vector<Exact> directSums(const std::vector<Exact>& x, int sign, bool halfBinUp, int bins)
{
    const long length = long(x.size());
    std::vector<Exact> turn(size_t(2 * length));
    for (long m = 0; m < 2 * length; ++m) {
        const long double angle = sign * kPi<long double> * m / length;
        turn[size_t(m)] = Exact(std::cos(angle), std::sin(angle));
    }
    std::vector<Exact> sums(size_t(bins), 0.0L);
    for (long k = 0; k < bins; ++k) {
        const long step = halfBinUp ? 2 * k + 1 : 2 * k;
        for (long n = 0; n < length; ++n)
            sums[size_t(k)] += x[size_t(n)] * turn[size_t((step * n) % (2 * length))];
    }
    return sums;
}

long double norm(const std::vector<Exact>& x)
{
    long double squares = 0.0L;
    for (const auto& v : x)
        squares += std::norm(v);
    return std::sqrt(squares);
}

// A radix-2 transform's rounding error grows with log2 of its size and with
// the input's energy; a wrong twiddle, a missed swap or a wrong split pairing
// is off by the size of the values themselves.
template <typename Sample>
long double tolerance(int points, long double inputNorm)
{
    return 8.0L * std::numeric_limits<Sample>::epsilon() * (std::log2(points) + 1) * inputNorm;
}

template <typename Sample>
struct SplitArrays {
    std::vector<Sample> re, im;

    // Complex values as they are, or a real sequence even/odd.
    static SplitArrays complexValues(const std::vector<Exact>& z)
    {
        SplitArrays s;
        for (const auto& v : z) {
            s.re.push_back(Sample(v.real()));
            s.im.push_back(Sample(v.imag()));
        }
        return s;
    }
    static SplitArrays realSequence(const std::vector<Exact>& x)
    {
        SplitArrays s;
        for (size_t n = 0; n < x.size(); n += 2) {
            s.re.push_back(Sample(x[n].real()));
            s.im.push_back(Sample(x[n + 1].real()));
        }
        return s;
    }
    Exact bin(int k) const { return Exact(re[size_t(k)], im[size_t(k)]); }
    Exact sample(int n) const { return n % 2 == 0 ? Exact(re[size_t(n / 2)]) : Exact(im[size_t(n / 2)]); }
};

template <typename Sample>
class FftTest : public ::testing::Test {};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FftTest, Precisions);

TYPED_TEST(FftTest, ComplexTransformsAgreeWithTheDirectSums)
{
    using Arrays = SplitArrays<TypeParam>;
    for (int points : kPointCounts) {
        SCOPED_TRACE(points);
        const Fft<TypeParam> fft(points);
        ASSERT_EQ(fft.points(), points);
        for (int sign : { -1, +1 }) {
            const auto z = randomValues(points, 3u + unsigned(points), false);
            const auto expected = directSums(z, sign, false, points);
            Arrays s = Arrays::complexValues(z);
            if (sign < 0)
                fft.forward(s.re.data(), s.im.data());
            else
                fft.inverse(s.re.data(), s.im.data());
            const long double allowed = tolerance<TypeParam>(points, norm(z));
            for (int k = 0; k < points; ++k)
                ASSERT_LE(std::abs(s.bin(k) - expected[size_t(k)]), allowed) << "sign " << sign << " bin " << k;
        }
    }
}

// A random real sequence of 2 x points samples through one of the real
// forward transforms, beside the direct sums of `bins` bins.
template <typename Sample>
struct RealForward {
    SplitArrays<Sample> got;
    std::vector<Exact> expected;
    long double allowed;

    RealForward(int points, void (Fft<Sample>::*transform)(Sample*, Sample*) const, bool halfBinUp, int bins)
    {
        const auto x = randomValues(2 * points, 5u + unsigned(points), true);
        expected = directSums(x, -1, halfBinUp, bins);
        got = SplitArrays<Sample>::realSequence(x);
        (Fft<Sample>(points).*transform)(got.re.data(), got.im.data());
        allowed = tolerance<Sample>(2 * points, norm(x));
    }
};

TYPED_TEST(FftTest, RealTransformPacksDcAndNyquistIntoTheFirstBin)
{
    for (int points : kPointCounts) {
        SCOPED_TRACE(points);
        const RealForward<TypeParam> r(points, &Fft<TypeParam>::forwardReal, false, points + 1);
        EXPECT_LE(std::abs(Exact(r.got.re[0]) - r.expected[0]), r.allowed) << "DC";
        EXPECT_LE(std::abs(Exact(r.got.im[0]) - r.expected[size_t(points)]), r.allowed) << "Nyquist";
        for (int k = 1; k < points; ++k)
            ASSERT_LE(std::abs(r.got.bin(k) - r.expected[size_t(k)]), r.allowed) << "bin " << k;
    }
}

TYPED_TEST(FftTest, OddRealTransformHasItsBinsHalfABinUp)
{
    for (int points : kPointCounts) {
        SCOPED_TRACE(points);
        const RealForward<TypeParam> r(points, &Fft<TypeParam>::forwardRealOdd, true, points);
        for (int k = 0; k < points; ++k)
            ASSERT_LE(std::abs(r.got.bin(k) - r.expected[size_t(k)]), r.allowed) << "bin " << k;
    }
}

// Each inverse undoes its forward up to the transform's length, the factor
// the callers fold into their own scaling.
TYPED_TEST(FftTest, EachInverseUndoesItsForwardUpToTheLength)
{
    using Arrays = SplitArrays<TypeParam>;
    struct Pair {
        const char* name;
        void (Fft<TypeParam>::*forward)(TypeParam*, TypeParam*) const;
        void (Fft<TypeParam>::*inverse)(TypeParam*, TypeParam*) const;
        bool real;
    };
    const Pair pairs[] = {
        { "complex", &Fft<TypeParam>::forward, &Fft<TypeParam>::inverse, false },
        { "real", &Fft<TypeParam>::forwardReal, &Fft<TypeParam>::inverseReal, true },
        { "odd real", &Fft<TypeParam>::forwardRealOdd, &Fft<TypeParam>::inverseRealOdd, true },
    };
    // The loopback measurement's correlation runs to 65536 points.
    std::vector<int> counts(std::begin(kPointCounts), std::end(kPointCounts));
    counts.push_back(65536);
    for (const Pair& pair : pairs) {
        for (int points : counts) {
            SCOPED_TRACE(std::string(pair.name) + " " + std::to_string(points));
            const Fft<TypeParam> fft(points);
            const int length = pair.real ? 2 * points : points;
            const auto x = randomValues(length, 11u + unsigned(points), pair.real);
            Arrays s = pair.real ? Arrays::realSequence(x) : Arrays::complexValues(x);
            (fft.*pair.forward)(s.re.data(), s.im.data());
            (fft.*pair.inverse)(s.re.data(), s.im.data());
            // Twice the forward's error bound: the error of both ways adds.
            const long double allowed = 2 * tolerance<TypeParam>(length, norm(x)) / std::sqrt(length);
            for (int n = 0; n < length; ++n) {
                const Exact back = pair.real ? s.sample(n) : s.bin(n);
                ASSERT_LE(std::abs(back / (long double)length - x[size_t(n)]), allowed) << "n " << n;
            }
        }
    }
}

TEST(Fft, RefusesSizesThatAreNotPowersOfTwo)
{
    for (int points : { -4, 0, 1, 3, 1000, 1025 })
        EXPECT_THROW(Fft<double>{ points }, std::invalid_argument) << points;
    EXPECT_NO_THROW(Fft<float>{ 2 });
}

TEST(Fft, PointsForIsTheSmallestPowerOfTwoThatHoldsTheCount)
{
    struct Case {
        long count;
        int points;
    };
    for (const Case& c : { Case{ 0, 2 }, Case{ 1, 2 }, Case{ 2, 2 }, Case{ 3, 4 }, Case{ 1024, 1024 },
                           Case{ 1025, 2048 }, Case{ 48001, 65536 } })
        EXPECT_EQ(Fft<double>::pointsFor(c.count), c.points) << c.count;
}

} // namespace
