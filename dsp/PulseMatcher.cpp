#include "PulseMatcher.h"

#include "ParabolicPeak.h"
#include "StretchSums.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A pulse is tracked to the next over a stretch of at most this many
// samples around it, at lags within this share of the predicted period, and
// only where the stretch repeats at least this well.
const int kMaxMatchLength = 256;
const float kStepReach = 0.04f;
const int kMaxStepReach = 48;
const float kLockMatch = 0.6f;
// A break shows as two stretches that match at least this well a good way
// (an eighth of a period or more) off one period apart, and by this much
// better than at it; the offsets tried step by this share of a period.
const float kBreakMatch = 0.8f;
const float kBreakMargin = 0.25f;
const int kNearShare = 8;
const int kBreakOffsets = 32;

} // namespace

float PulseMatcher::match(int from, int to, int length) const
{
    const float energy =
        stretchEnergy(squareSums_, from - first_, length) + stretchEnergy(squareSums_, to - first_, length);
    return normalisedMatch(signal_ + from, signal_ + to, length, energy);
}

float PulseMatcher::shapeMatch(int from, int to, int length) const
{
    const double energies = double(stretchEnergy(squareSums_, from - first_, length))
                            * double(stretchEnergy(squareSums_, to - first_, length));
    return energies > 1e-40 ? float(crossSum(signal_ + from, signal_ + to, length) / std::sqrt(energies)) : 0.0f;
}

float PulseMatcher::nextPulseStep(int mark, float predicted, int period) const
{
    const int length = std::min(period, kMaxMatchLength);
    const int reach = std::min(kMaxStepReach, std::max(2, static_cast<int>(predicted * kStepReach + 0.5f)));
    const int lo = static_cast<int>(std::floor(predicted)) - reach;
    const int hi = static_cast<int>(std::ceil(predicted)) + reach;
    const int start = mark - length / 2;
    if (lo < 2 || start < first_ || start + hi + 1 + length > end_)
        return predicted;
    // Every lag is tried: where the voice has harmonics near half the rate
    // (a woman's voice at 11025 Hz), the match jumps from 0.8 to 0.99 and
    // back within one lag either side of the pulse's, and every other lag
    // stepped over it; the marks then went on a sample and a half short for
    // several pulses, and the raised voice came out a third of a semitone sharp.
    float matches[2 * kMaxStepReach + 4];
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag) {
        matches[lag - lo] = match(start, start + lag, length);
        if (matches[lag - lo] > matches[best - lo])
            best = lag;
    }
    auto at = [&](int lag) { return matches[lag - lo]; };
    if (best == lo || best == hi || at(best) < kLockMatch)
        return predicted;
    return float(best) + parabolicPeakOffset(at(best - 1), at(best), at(best + 1));
}

// Stretches half a period long, a period apart, every eighth of a period, so
// that for some of them a break falls between the two.
bool PulseMatcher::brokeAt(int period) const
{
    const int P = period;
    const int half = P / 2;
    const int length = std::max(8, half);
    const int offsetStep = std::max(1, P / kBreakOffsets);
    const int nearZero = P / kNearShare;
    const int nearStep = std::max(1, nearZero / 2);
    const int from = first_ + half;
    const int to = end_ - P - half - length;
    for (int t = from; t <= to; t += std::max(1, P / kNearShare)) {
        // Where the voice repeats at the period nothing further off can beat
        // it by the margin, and most stretches of a vowel end here.
        float atPeriod = -1.0f;
        for (int offset = -nearStep; offset <= nearStep; offset += nearStep)
            atPeriod = std::max(atPeriod, match(t, t + P + offset, length));
        if (atPeriod + kBreakMargin >= 1.0f)
            continue;
        for (int offset = -nearZero + 1; offset < nearZero; offset += offsetStep)
            atPeriod = std::max(atPeriod, match(t, t + P + offset, length));
        float away = -1.0f;
        for (int offset = -half; offset <= half; offset += offsetStep)
            if (std::abs(offset) >= nearZero)
                away = std::max(away, match(t, t + P + offset, length));
        if (away >= kBreakMatch && away > atPeriod + kBreakMargin)
            return true;
    }
    return false;
}
