#pragma once

#include <complex>
#include <vector>

// An in-place radix-2 complex FFT of one fixed power-of-two length, for
// analyses longer than the pitch toolkit's transform serves (a loopback
// recording runs to tens of thousands of samples).
//
// Tables are built by the constructor; forward/inverse allocate nothing.
// Not thread-safe; one user at a time.
class ComplexFft {
public:
    // length: a power of two, at least 2.
    explicit ComplexFft(int length);

    int length() const { return n_; }
    // X[k] = sum x[n] exp(-2 pi i k n / N).
    void forward(std::vector<std::complex<double>>& data) const { transform(data, false); }
    // The inverse, scaled by 1/N, so inverse(forward(x)) == x.
    void inverse(std::vector<std::complex<double>>& data) const;

    // The smallest power of two >= n (and >= 2).
    static int lengthFor(long n);

private:
    void transform(std::vector<std::complex<double>>& data, bool inverse) const;

    int n_;
    std::vector<int> reversed_;
    std::vector<std::complex<double>> twiddle_; // exp(-2 pi i k / N), k < N/2
};
