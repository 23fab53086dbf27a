#pragma once

#include <algorithm>
#include <cmath>

// The shifters are built for factors from an octave down to an octave up.
// A factor outside that range is limited to it, and one that is not a number
// counts as 1, so a bad value can never turn into a negative grain length or
// a bin index outside the spectrum.
inline float limitedPitchFactor(float factor)
{
    if (std::isnan(factor))
        return 1.0f;
    return std::min(2.0f, std::max(0.5f, factor));
}
