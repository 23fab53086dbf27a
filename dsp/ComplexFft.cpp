/*
 * Computes the transform in two steps: data is put into bit-reversed order, then merged by
 * butterflies in groups that double in size. Forward and inverse share the tables and differ in
 * the sign of the twiddle angle and the final scaling. The caller's vector must hold at least
 * length() elements, as its size is not checked.
 */
#include "ComplexFft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

ComplexFft::ComplexFft(int length) : n_(length)
{
    if (length < 2 || (length & (length - 1)) != 0)
        throw std::invalid_argument("ComplexFft: length must be a power of two >= 2");
    int bits = 0;
    while ((1 << bits) < n_)
        ++bits;
    reversed_.resize(size_t(n_));
    for (int i = 0; i < n_; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                r |= 1 << (bits - 1 - b);
        // For length 8 there are 3 bits, so index 1 (001) maps to 4 (100) and 3 (011) to 6 (110).
        reversed_[size_t(i)] = r;
    }
    twiddle_.resize(size_t(n_ / 2));
    const double step = -2.0 * M_PI / n_;
    for (int k = 0; k < n_ / 2; ++k)
        twiddle_[size_t(k)] = std::polar(1.0, step * k);
}

int ComplexFft::lengthFor(long n)
{
    int length = 2;
    while (length < n)
        length *= 2;
    return length;
}

void ComplexFft::inverse(std::vector<std::complex<double>>& data) const
{
    transform(data, true);
    const double scale = 1.0 / n_;
    for (auto& v : data)
        v *= scale;
}

void ComplexFft::transform(std::vector<std::complex<double>>& data, bool inverse) const
{
    for (int i = 0; i < n_; ++i) {
        const int r = reversed_[size_t(i)];
        // Each pair is swapped once; without this test the second visit would undo the first.
        if (r > i)
            std::swap(data[size_t(i)], data[size_t(r)]);
    }
    for (int half = 1; half < n_; half *= 2) {
        // The one table serves every stage: at length 8 with half 2 the stride is 2, so entries 0
        // and 2 are used.
        const int stride = n_ / (2 * half);
        for (int start = 0; start < n_; start += 2 * half) {
            for (int k = 0; k < half; ++k) {
                std::complex<double> w = twiddle_[size_t(k * stride)];
                if (inverse)
                    w = std::conj(w);
                const std::complex<double> odd = w * data[size_t(start + k + half)];
                const std::complex<double> even = data[size_t(start + k)];
                data[size_t(start + k)] = even + odd;
                data[size_t(start + k + half)] = even - odd;
            }
        }
    }
}
