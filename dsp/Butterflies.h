#pragma once

// The radix-2 butterfly groups both transforms are built from: TRANSFORM in
// double precision, the phase vocoder's FFT in single. A stage is a run of
// groups; each group pairs `half` elements a with the `half` elements b that
// follow them, over separate real and imaginary arrays.

#if defined(__GNUC__) || defined(_MSC_VER)
#define TV_RESTRICT __restrict
#else
#define TV_RESTRICT
#endif

namespace butterflies {

// Decimation in time: t = w*b; b = a - t; a = a + t.
template <typename T>
inline void ditGroup(T* aReIn, T* aImIn, int half, const T* TV_RESTRICT twRe, const T* TV_RESTRICT twIm)
{
    T* TV_RESTRICT aRe = aReIn;
    T* TV_RESTRICT aIm = aImIn;
    T* TV_RESTRICT bRe = aReIn + half;
    T* TV_RESTRICT bIm = aImIn + half;
    for (int k = 0; k < half; ++k) {
        const T tRe = twRe[k] * bRe[k] - twIm[k] * bIm[k];
        const T tIm = twRe[k] * bIm[k] + twIm[k] * bRe[k];
        bRe[k] = aRe[k] - tRe;
        bIm[k] = aIm[k] - tIm;
        aRe[k] += tRe;
        aIm[k] += tIm;
    }
}

// Decimation in frequency: a' = a + b; b' = (a - b)*w.
template <typename T>
inline void difGroup(T* aReIn, T* aImIn, int half, const T* TV_RESTRICT twRe, const T* TV_RESTRICT twIm)
{
    T* TV_RESTRICT aRe = aReIn;
    T* TV_RESTRICT aIm = aImIn;
    T* TV_RESTRICT bRe = aReIn + half;
    T* TV_RESTRICT bIm = aImIn + half;
    for (int t = 0; t < half; ++t) {
        const T dRe = aRe[t] - bRe[t];
        const T dIm = aIm[t] - bIm[t];
        aRe[t] += bRe[t];
        aIm[t] += bIm[t];
        bRe[t] = dRe * twRe[t] - dIm * twIm[t];
        bIm[t] = dRe * twIm[t] + dIm * twRe[t];
    }
}

} // namespace butterflies
