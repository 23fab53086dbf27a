#include "PeriodTracker.h"

#include <algorithm>
#include <cmath>

namespace {

// The highest voice looked for: 800 Hz.
const int kHighestPitchHz = 800;
// The stretch of the frame the period is sought in, at least.
const double kDetectionSeconds = 0.046;
// A block after a voiced one counts as voiced from this clarity on, when its
// period lies within this ratio of the last one (a fall from 80 to 60 Hz
// within 46 ms moves the period by 15 % a block).
const float kContinuingClarity = 0.35f;
const float kContinuingPeriodRatio = 1.3f;
// A newest block with less than this share of the energy of the block going
// out after a voiced one: the voice stopped (see voiceStopsInOutgoingBlock).
const double kStoppedEnergyShare = 0.1;
// A maximum near the last period stands for one twice as long when it
// repeats at least this share as well.
const float kHalvingClarityShare = 0.7f;
// A last period this close to a whole multiple of a far shorter one found
// now, with the frame repeating these shares as well after it and after the
// multiples in between, was read at that multiple (see lastWasMultipleOf).
const float kWholeMultipleRatio = 1.08f;
const float kMultipleRepeatShare = 0.7f;
const float kBetweenMultiplesShare = 0.8f;

// Whether a and b lie within `ratio` of each other, either way round.
bool withinRatio(float a, float b, float ratio)
{
    return a <= ratio * b && b <= ratio * a;
}

// A period within kContinuingPeriodRatio of twice the last one.
bool isOctaveBelow(float period, float last)
{
    return period * kContinuingPeriodRatio > 2.0f * last && period < 2.0f * kContinuingPeriodRatio * last;
}

} // namespace

void PeriodTracker::init(int blockSize, int sampleRate, int maxPeriod)
{
    blockSize_ = blockSize;
    // The period is sought in the middle of the frame, over at most about
    // 46 ms: a longer stretch (2N = 93 ms at 22050 Hz with 1024-frame
    // buffers) holds enough intonation change to blur the peak at the period
    // and let its double win.
    detectionLength_ = 2 * blockSize_;
    while (detectionLength_ > 512 && detectionLength_ / 2 >= kDetectionSeconds * sampleRate)
        detectionLength_ /= 2;
    // Halving can leave far more than that (64 ms at 32000 Hz with
    // 1024-frame blocks), over which a gliding voice no longer repeats.
    const int longest = 2 * static_cast<int>(kDetectionSeconds * sampleRate / 2.0);
    if (detectionLength_ > longest + longest / 4)
        detectionLength_ = longest;
    detector_.init(detectionLength_, sampleRate, sampleRate / kHighestPitchHz, maxPeriod - 2);
    shortDetector_.init(detectionLength_ / 2, sampleRate, sampleRate / kHighestPitchHz, maxPeriod - 2);
    middleDetector_.init(3 * detectionLength_ / 4, sampleRate, sampleRate / kHighestPitchHz, maxPeriod - 2);
    exactPeriod_ = 0.0f;
}

int PeriodTracker::find(const float* frame, const PreviousBlock& last, bool loweringFar)
{
    frame_ = frame;
    last_ = last;
    loweringFar_ = loweringFar;
    return search();
}

// Within a vowel a frame may be less periodic than the detector asks of a
// voice's start: where the intonation moves fast (a man's voice from 80 to
// 60 Hz within one 46 ms frame) no single lag repeats the whole frame well,
// and the block would pass through at the speaker's own pitch, an octave off
// the shifted voice around it. After a voiced block a lower clarity is
// enough for a period close to the last one; failing that, the period is
// sought in the frame's middle half, over which the voice glides half as
// far.
int PeriodTracker::search()
{
    const float* frame = at(blockSize_ - detectionLength_ / 2);
    if (!last_.voiced || last_.period <= 0) {
        const int period = acceptedPeriod(detector_, detector_.detect(frame));
        return period > 0 ? period : glidingOnsetPeriod();
    }
    int period = continuingPeriod(detector_, frame);
    const bool halfHoldsTwo = 2 * last_.period < detectionLength_ / 2;
    if (period == 0 && halfHoldsTwo)
        period = continuingPeriod(shortDetector_, at(blockSize_ - detectionLength_ / 4));
    // A voice that stops (before a pause, a voiceless consonant) within the
    // block going out leaves the frame's middle silent or noisy, and its
    // last pulses would pass through at the speaker's own pitch, tens of
    // milliseconds of it after the shifted vowel. They are sought where the
    // block going out starts, raised as well as lowered (raised, up to
    // 46 ms at the end of each phrase had come out unshifted: 0.4 % of the
    // frames an octave up).
    if (period == 0 && halfHoldsTwo)
        period = continuingPeriod(shortDetector_, at(0));
    // A deep voice gliding fast (a man falling from 83 to 72 Hz within 60 ms)
    // no longer repeats over the whole stretch, and half of it cannot hold
    // two of its periods; three quarters of it can, and there the glide still
    // repeats (0.65-0.7 where the whole read 0.36-0.44). Without that, such
    // glides came out at the speaker's own pitch: raised an octave, 0.39 % of
    // the English man's frames, 0.06 % now. Lowered far, the marks are
    // carried from pulse to pulse through such a block, and in a man's creaky
    // glide they came out of it between his pulses: each output period then
    // held two of them, and the vowel after the glide kept his pitch an
    // octave down (1.4 % of his frames there), so the block passes as before.
    const bool threeQuartersHoldTwo = 8 * last_.period < 3 * detectionLength_;
    if (period == 0 && !halfHoldsTwo && threeQuartersHoldTwo && !loweringFar_)
        period = continuingPeriod(middleDetector_, at(blockSize_ - 3 * detectionLength_ / 8));
    // Half the frame holds fewer than two periods of a deep voice (a man at
    // 75 Hz: 588 samples against 1014 at 44100 Hz), so its end cannot be
    // measured there: where the newest block has gone quiet after the one
    // going out, that one is shifted on at the last period (an octave down,
    // the last 20-30 ms of a man's phrases had kept his pitch).
    if (period == 0 && !halfHoldsTwo && voiceStopsInOutgoingBlock()) {
        exactPeriod_ = last_.exactPeriod > 0.0f ? last_.exactPeriod : float(last_.period);
        period = last_.period;
    }
    return period;
}

// A voice that sets in on a fast glide (a man's syllable falling from 106
// to 88 Hz within its first 70 ms) repeats poorly over the 46 ms the period
// is sought in (0.44 there), while each half of that stretch repeats well
// (0.7-0.9), and the syllable's first 80 ms came out at the speaker's own
// pitch. The period found over the stretch's middle half stands where the
// halves before and after it find about the same one (a consonant's noise
// or a formant ringing briefly does not repeat across all three) and the
// whole stretch does not repeat better at twice that period (a voice read
// an octave high in half the stretch, which shifted would come out at the
// speaker's own pitch an octave down).
int PeriodTracker::glidingOnsetPeriod()
{
    const int quarter = detectionLength_ / 4;
    const int period = shortDetector_.detect(at(blockSize_ - quarter));
    // detector_ has just searched the whole stretch (detectPeriod).
    if (period == 0 || detector_.repeatsAfter(2 * period) > detector_.repeatsAfter(period))
        return 0;
    const float refined = shortDetector_.refinedPeriod();
    for (const int start : { blockSize_ - 2 * quarter, blockSize_ }) {
        const int side = shortDetector_.detect(at(start));
        if (side == 0 || !withinRatio(float(side), float(period), kContinuingPeriodRatio))
            return 0;
    }
    exactPeriod_ = refined;
    return period;
}

// The block going out still holds sound, and the newest holds less than a
// tenth of its energy: the voice stopped within the block going out.
bool PeriodTracker::voiceStopsInOutgoingBlock() const
{
    double outgoing = 0.0, newest = 0.0;
    for (int p = 0; p < blockSize_; ++p) {
        outgoing += double(at(0)[p]) * at(0)[p];
        newest += double(at(blockSize_)[p]) * at(blockSize_)[p];
    }
    return outgoing > double(kVoicingFloor) * blockSize_ && newest < kStoppedEnergyShare * outgoing;
}

// A voice does not rise more than an octave within a block: a clear period
// that short after a voiced block is a formant ringing several times within
// each pulse (a man's vowel read as 400 Hz, five times its pitch), and the
// maximum near the last period is taken instead. Without one the ringing is
// not taken either: the frame's middle half is tried next, as for a frame
// with no clear period. Taken, the ringing put the marks a fifth of a period
// apart, and when the voice's own period came back a block or two later the
// marks carried on from them lay between its pulses; an octave down each
// grain then held two pulses, and a man's voice falling to 80 Hz at the end
// of a phrase came out at his own pitch. A less clear one is judged
// as before (a low-clarity maximum near the last period there, taken over
// the detector's fallbacks, cost the 79 Hz voice at 32000 Hz 0.02). Yet the
// voice's own period comes back that short after a block read at three
// times it (its pulses came in threes for a moment, a voice breaking into
// creak); refused as ringing, it was refused block after block, and a
// woman's vowel lowered a fifth kept three times her period, and with it
// her own pitch, for 600 ms. So it stands where the last period was a
// whole multiple of it (see lastWasMultipleOf).
//
// Nor does it fall an octave within a block. Where consecutive pulses differ
// (a woman's voice as it fades, a rough voice) two periods can repeat a
// little better than one, and the detector's rule (the first maximum within
// a tenth of the highest) then reads the pitch an octave low for a block;
// shifted at half the pitch, that block sounds as a crack. So a period about
// twice the last one gives way to a maximum near the last period that repeats
// nearly as well.
int PeriodTracker::continuingPeriod(PeriodDetector& detector, const float* frame)
{
    int period = detector.detect(frame, kContinuingClarity);
    const float last = float(last_.period);
    if (period > 0 && detector.clarity() >= PeriodDetector::kMinClarity
        && 2.0f * kContinuingPeriodRatio * float(period) < last) {
        if (lastWasMultipleOf(detector, period))
            return acceptedPeriod(detector, period);
        const int near = detector.periodNear(frame, last_.period, kContinuingPeriodRatio, kContinuingClarity);
        return acceptedPeriod(detector, near);
    }
    if (period > 0 && isOctaveBelow(float(period), last)) {
        const float doubledClarity = detector.clarity();
        const float enough = std::max(kContinuingClarity, kHalvingClarityShare * doubledClarity);
        const int near = detector.periodNear(frame, last_.period, kContinuingPeriodRatio, enough);
        if (near > 0)
            return acceptedPeriod(detector, near);
    }
    if (period == 0 || detector.clarity() >= PeriodDetector::kMinClarity)
        return acceptedPeriod(detector, period);
    return acceptedPeriod(detector, withinRatio(float(period), last, kContinuingPeriodRatio) ? period : 0);
}

// Whether the last block was read at a whole multiple of `period` (three
// times the voice's own, where its pulses came in threes): the last period
// lies within kWholeMultipleRatio of k times this one, for k of 2 or more,
// and the frame repeats better after this period than after the last, yet
// still well after the last (at least kMultipleRepeatShare as well) and
// after each multiple of this one in between (kBetweenMultiplesShare). A
// formant ringing at five times the pitch of a man's gliding voice repeats
// after its own cycle as well as after the pulses' period, but the frame
// repeats after the glide's last period at a tenth to a half as well only,
// and after two to four cycles of the ringing at 0.74 as well at most where
// it repeats after the last period; a voice read at three times its period
// repeats after it, and after twice its period, at 0.9-0.98 as well.
bool PeriodTracker::lastWasMultipleOf(const PeriodDetector& detector, int period) const
{
    const int last = last_.period;
    const int k = static_cast<int>(std::lround(float(last) / float(period)));
    const float clarity = detector.clarity();
    const float atLast = detector.repeatsAfter(last);
    if (k < 2 || !withinRatio(float(last), float(k * period), kWholeMultipleRatio) || atLast >= clarity
        || atLast < kMultipleRepeatShare * clarity)
        return false;
    for (int j = 2; j < k; ++j)
        if (detector.repeatsAfter(j * period) < kBetweenMultiplesShare * clarity)
            return false;
    return true;
}

int PeriodTracker::acceptedPeriod(const PeriodDetector& detector, int period)
{
    exactPeriod_ = period > 0 ? detector.refinedPeriod() : 0.0f;
    return period;
}
