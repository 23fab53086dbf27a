#pragma once

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace testsignals {

// A factor beyond the octave range sounds exactly like the range's edge, and
// factors no shifter can use (zero, negative, NaN) still give output within
// the limit.
template <typename Shifter>
void expectFactorsAreLimited(const std::vector<float>& in, int blockSize, int sampleRate, float edge, float beyond)
{
    Shifter atEdge;
    atEdge.init(blockSize, sampleRate);
    const auto expected = runBlocks(atEdge, in, blockSize, edge);
    Shifter outside;
    outside.init(blockSize, sampleRate);
    EXPECT_EQ(runBlocks(outside, in, blockSize, beyond), expected);
    for (float bad : { 0.0f, -1.0f, std::nanf("") }) {
        Shifter shifter;
        shifter.init(blockSize, sampleRate);
        for (float v : runBlocks(shifter, in, blockSize, bad))
            ASSERT_TRUE(std::fabs(v) <= 0.85f) << "factor " << bad;
    }
}

} // namespace testsignals
