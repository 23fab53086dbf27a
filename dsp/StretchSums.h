#pragma once

// Sums over two stretches of a signal, for the normalised correlations the
// period detector and the time-domain shifter compare lags with. Kept in
// eight interleaved partial sums, which the vectoriser turns into SIMD lanes
// without reordering any one sum's IEEE additions (no fast-math); the result
// differs from a plain running sum only in rounding.

struct CrossAndEnergy {
    float cross = 0.0f;   // sum x[i] y[i]
    float energy = 0.0f;  // sum x[i]^2 + y[i]^2
};

inline CrossAndEnergy crossAndEnergy(const float* x, const float* y, int n)
{
    float r[8] = {}, m[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) {
            r[k] += x[i + k] * y[i + k];
            m[k] += x[i + k] * x[i + k] + y[i + k] * y[i + k];
        }
    CrossAndEnergy sums;
    for (int k = 0; k < 8; ++k) {
        sums.cross += r[k];
        sums.energy += m[k];
    }
    for (; i < n; ++i) {
        sums.cross += x[i] * y[i];
        sums.energy += x[i] * x[i] + y[i] * y[i];
    }
    return sums;
}

// 2 sum xy / sum (x^2 + y^2): 1 for equal stretches, -1 for opposite ones,
// 0 when both are silent.
inline float normalisedMatch(const float* x, const float* y, int n)
{
    const CrossAndEnergy sums = crossAndEnergy(x, y, n);
    return sums.energy > 1e-20f ? 2.0f * sums.cross / sums.energy : 0.0f;
}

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
