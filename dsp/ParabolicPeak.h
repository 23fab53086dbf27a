#pragma once

#include <algorithm>

// Where the top of a parabola through a sampled maximum and its two
// neighbours lies, in samples from the maximum (-0.5 .. 0.5); 0 where the
// three do not bend downwards.
inline float parabolicPeakOffset(float before, float peak, float after)
{
    const float curvature = before - 2.0f * peak + after;
    if (!(curvature < 0.0f))
        return 0.0f;
    return std::max(-0.5f, std::min(0.5f, 0.5f * (before - after) / curvature));
}
