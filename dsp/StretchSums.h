#pragma once

// Sums over stretches of a signal, for the normalised correlations the
// period detector and the time-domain shifter compare lags with:
//
//   2 sum x[i] y[i] / sum (x[i]^2 + y[i]^2)
//
// 1 for equal stretches, -1 for opposite ones, 0 when both are silent. The
// cross sum is kept in eight interleaved partial sums, which the vectoriser
// turns into SIMD lanes without reordering any one sum's IEEE additions (no
// fast-math); the result differs from a plain running sum only in rounding.
// The energies come from running sums of squares made once per signal, so
// each lag tried costs one product per sample instead of three.

inline float crossSum(const float* x, const float* y, int n)
{
    float r[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            r[k] += x[i + k] * y[i + k];
    float cross = 0.0f;
    for (int k = 0; k < 8; ++k)
        cross += r[k];
    for (; i < n; ++i)
        cross += x[i] * y[i];
    return cross;
}

// sums[k] = x[0]^2 + ... + x[k-1]^2, for k = 0 .. n (sums holds n + 1
// values). Kept in double, so that the difference of two, a stretch's
// energy, keeps a float's precision however far into the signal it lies.
inline void fillSquareSums(const float* x, int n, double* sums)
{
    double running = 0.0;
    sums[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        running += double(x[i]) * x[i];
        sums[i + 1] = running;
    }
}

// The energy of the `length` samples from `from`, from fillSquareSums.
inline float stretchEnergy(const double* sums, int from, int length)
{
    return float(sums[from + length] - sums[from]);
}

// The normalised correlation of two stretches, `energy` being the sum of
// both stretches' squares.
inline float normalisedMatch(const float* x, const float* y, int n, float energy)
{
    return energy > 1e-20f ? 2.0f * crossSum(x, y, n) / energy : 0.0f;
}
