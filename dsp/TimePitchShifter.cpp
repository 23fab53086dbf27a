#include "TimePitchShifter.h"

#include "FatalError.h"
#include "MathConstants.h"
#include "PitchFactor.h"
#include "StretchSums.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const float kWindowHalfWidth = 0.15f;    // alignment/energy half-width per (period + 1)
const int kOffsetStep = 4;               // grid of trial pitch-mark offsets
const float kOnsetEnergy = 0.4f;         // first mark of an onset, relative to the strongest
// ... or of a swelling voice whose strong marks all lie in the newest block.
const float kFaintOnsetEnergy = 0.1f;
// The marks before that one where the voice's pulses repeat this well in
// shape from each mark to the next (a vowel opening faintly or steeply)
// start the grains instead.
const float kRepeatingOnsetMatch = 0.8f;
const float kGrainFactorCap = 1.2f;
// Marks further off the voice's peaks than this share of a period are moved
// back onto them ...
const int kRecentringShare = 8;
// ... and only when the peaks found there are clearly stronger: in a noisy
// or breathy vowel the comb's sums differ by a few percent from place to
// place, and in running speech the strongest part of each pulse shifts as
// the formants move; following it stretches one output period each time.
// Marks left between the pulses by a gap in the input collect a fraction of
// what the peaks do.
const float kRecentringGain = 3.0f;
// Tracked an octave down, marks this share of a man's period off peaks this
// many times stronger lie between two pulses (see liesBetweenPulses).
const float kBetweenPulsesShare = 0.4f;
const float kBetweenPulsesGain = 2.0f;
const float kBetweenPulsesMinSeconds = 0.007f;
// Lowered far, the grains' windows are centred on the voice's peaks for
// voices whose period is at least this long (below 240 Hz; see
// peakCentredWindowOffset).
const float kWindowFollowMinSeconds = 0.0042f;
// A jump of the peaks' place is looked into for a gap for this many blocks
// after it: the input history reaches that far back.
const int kJumpMemoryBlocks = 2;
// A reported break stays in the input history for the block that brings it
// and the two after.
const int kBreakVisibleBlocks = 3;
// Beyond this ratio to the last period a voiced block holds a new sound;
// for marks tracked an octave down, beyond the smaller one (see periodJumped).
const float kNewSoundPeriodRatio = 2.2f;
const float kTrackedLoweredJumpRatio = 1.08f;
// Lowered by more than this (1 / pitch factor), the marks track the pulses.
const float kTrackedLoweringFactor = 1.6f;
const float kOutputLimit = 0.85f;
// Grains further apart than they are long leave gaps; their level is made up
// for at most by this factor.
const float kMaxGrainGain = 2.0f;
// Raising, a grain between two pulses is laid as both, unless they lie
// further apart than this or one of them is within this share of the
// spacing of the grain; nor are pulses further apart steered (see
// steerMarksToPulses).
const float kMaxBlendedPulseSeconds = 0.01f;
const float kLonePulseShare = 0.1f;
// Raised by more than this (1 / pitch factor below it), the marks are
// steered toward the pulses' centres each block, by this share of the way
// and by at most this many samples (see steerMarksToPulses).
const float kSteeringGrainFactor = 0.8f;
const float kSteeringShare = 0.2f;
const float kMaxSteeringSamples = 4.0f;

// How far apart two offsets of a comb one period apart lie: offsets a
// period apart select the same peaks.
int cyclicDistance(int a, int b, int period)
{
    const int d = std::abs(a - b) % period;
    return std::min(d, period - d);
}

int halfWidth(int period)
{
    return static_cast<int>(std::floor(0.5f + kWindowHalfWidth * float(period + 1)));
}

// floor(0.5 + q/(1 - slope)) as a float, so a step that diverges (slope at or
// beyond 1) fails the caller's range test instead of overflowing an int.
float linearStep(float q, float slope)
{
    return std::floor(0.5f + q / (1.0f - slope));
}

// The step from a mark to the next while the period glides linearly, slope
// samples per sample from q at the mark: the period the voice has halfway
// along the step, q + slope * step / 2. The period at the step's end would
// put the next pulse where the voice will only be half a period later; an
// octave down (steps of two input periods, 25 ms for an 80 Hz voice) the
// output's pitch would then run a quarter tone and more ahead of the
// speaker's wherever the intonation moves fast.
float midpointStep(float q, float slope)
{
    return q / (1.0f - 0.5f * slope);
}

} // namespace

void TimePitchShifter::init(int blockSize, int sampleRate)
{
    // The fade tables grow with the square of N; the effect chain asks for
    // powers of two up to 1024, and anything else is a programming error.
    if (blockSize < 2 || blockSize > 1024 || (blockSize & (blockSize - 1)) != 0)
        dspFatal("ERROR: TimePitchShifter::init:", blockSize);
    blockSize_ = blockSize;
    sampleRate_ = sampleRate;

    inputHistory_.assign(3 * blockSize_ + 2 * kHistoryPad, 0.0f);
    outputAccumulator_.assign(3 * blockSize_, 0.0f);
    positive_.init(2 * blockSize_);
    historySquares_.assign(3 * blockSize_ + 1, 0.0);
    marks_.assign(blockSize_, 0);
    markFraction_.assign(blockSize_, 0.0f);
    markEnergies_.assign(blockSize_, 0.0f);
    synth_.assign(blockSize_, 0);
    synthMarkFraction_.assign(blockSize_, 0.0f);
    grainMap_.assign(blockSize_, 0);

    grains_.init(blockSize_);

    const float rate = float(sampleRate);
    maxPeriod_ = static_cast<int>(std::floor(rate / (rate / float(blockSize_) + 5.0f) + 0.5f));
    periods_.init(blockSize_, sampleRate, maxPeriod_);
    level_.init(blockSize_, sampleRate);
    reset();
}

void TimePitchShifter::reset()
{
    std::fill(inputHistory_.begin(), inputHistory_.end(), 0.0f);
    std::fill(outputAccumulator_.begin(), outputAccumulator_.end(), 0.0f);
    std::fill(marks_.begin(), marks_.end(), 0);
    std::fill(markEnergies_.begin(), markEnergies_.end(), 0.0f);
    std::fill(synth_.begin(), synth_.end(), 0);
    std::fill(grainMap_.begin(), grainMap_.end(), 0);
    markCount_ = 0;
    synthCount_ = 0;
    grainScale_ = 1.0f;
    level_.reset();
    std::fill(markFraction_.begin(), markFraction_.end(), 0.0f);
    std::fill(synthMarkFraction_.begin(), synthMarkFraction_.end(), 0.0f);
    exactPeriod_ = 0.0f;
    fractional_ = false;
    period_ = 0;
    markMove_ = 0;
    breakBlocksLeft_ = 0;
    voiced_ = false;
    slope_ = 0.0f;
    lastMark_ = 0;
    deferredLast_ = false;
    carried_ = CarriedState{};
}

void TimePitchShifter::process(float* input, float* output, float pitchFactor)
{
    const float g = 1.0f / limitedPitchFactor(pitchFactor);
    const float gCap = std::min(g, kGrainFactorCap);

    const bool shapedBefore = carried_.voiced;
    shiftHistory(input);
    const float meanSquare = positive_.prepare(history(0));
    clearBlockState();
    markMove_ = 0;
    windowOffset_ = 0;

    voiced_ = meanSquare > PeriodTracker::kVoicingFloor;
    lowering_ = g > 1.0f;
    const bool loweringFar = g > kTrackedLoweringFactor;
    const PeriodTracker::PreviousBlock last{carried_.voiced, carried_.period, carried_.exactPeriod};
    period_ = voiced_ ? periods_.find(history(0), last, loweringFar) : 0;
    exactPeriod_ = period_ > 0 ? periods_.exactPeriod() : 0.0f;
    fractional_ = g != 1.0f;
    // Raised, and lowered by more than a sixth or so, the marks are carried
    // from pulse to pulse by the waveform itself. Lowered that far, each
    // grain spans 1.2 periods either side of its mark, and one cut off the
    // pulses holds the next pulse at almost the weight of its own: stepped by
    // the period found for the frame, the marks slid off the pulses where
    // the intonation moved, and whole syllables of a man's voice came out at
    // his own pitch (at half the pitch, the voice holds two of its pulses in
    // every output period). Lowered less, the nearest-mark mapping makes up
    // for the lag of the period found, and tracking there cost a woman's
    // voice a fifth down 0.002 of its frames within a quarter semitone. A
    // voice deep enough for its output period to outlast the block keeps
    // its few marks stepped by the period: tracked, its output came out
    // less regular (the deepest men's voices, 64 and 66 Hz an octave down).
    lockToPulses_ = g < 1.0f || (g > kTrackedLoweringFactor && g * float(period_) <= float(blockSize_));
    if (period_ == 0)
        voiced_ = false;
    const int phase = (voiced_ && carried_.voiced) ? carried_.phaseReference % kOffsetStep : 0;

    if (voiced_ && period_ + 1 >= maxPeriod_) {
        voiced_ = false;
        period_ = 0;
    }
    const PeakPlace peaksBefore = carried_.peaks;
    carried_.peaks = PeakPlace{};
    if (voiced_) {
        if (carried_.voiced && periodJumped())
            placeOnsetMarks(alignMarks(phase));
        else if (carried_.voiced && fractional_) {
            placeContinuingMarksFractional();
            if (lockToPulses_ && g < kSteeringGrainFactor && breakBlocksLeft_ == 0
                && exactPeriod_ <= kMaxBlendedPulseSeconds * float(sampleRate_))
                steerMarksToPulses();
            recentreMarks(peaksBefore);
        }
        else if (carried_.voiced)
            placeContinuingMarks();
        else
            placeOnsetMarks(alignMarks(phase));
        lastMark_ = markCount_ - 1;
        if (lastMark_ < 2) {
            voiced_ = false;
            period_ = 0;
        }
    }

    placeFirstSynthesisMark();
    int lastSynth = 0;
    if (voiced_) {
        lastSynth = placeSynthesisMarks(g);
        synthesiseVoiced(g, gCap, lastSynth);
    } else {
        synthesiseUnvoiced(gCap);
    }
    carry(lastSynth);
    emitBlock(output, voiced_ && g != 1.0f, shapedBefore || voiced_);
    if (breakBlocksLeft_ > 0)
        --breakBlocksLeft_;
}

void TimePitchShifter::noteInputBreak()
{
    breakBlocksLeft_ = kBreakVisibleBlocks;
}

// The voice moves its pitch by an octave at most from one block to the
// next; a period more than this many times longer or shorter than the last
// one is a new sound (a vowel after a nasal's murmur or a voiced consonant,
// whose formant rang at a tenth of the vowel's period). Marks carried on
// from that sound lie anywhere against the vowel's pulses, and an octave
// down a grain cut between two of them holds both, so the vowel came out at
// the spoken pitch for as long as it lasted; they are placed afresh on the
// vowel's peaks, as at an onset, while the grains go on where they were.
// Tracked an octave down, the marks keep whatever place against the pulses
// they had, and the pulse matching fails across the step where a voice's
// pitch moves by a tone or more at once (between two syllables); there the
// marks are placed afresh too: lowered by an octave and a fifth, the
// benchmark's speech kept the spoken pitch in 288 frames rather than 776.
bool TimePitchShifter::periodJumped() const
{
    const float now = float(period_), last = float(carried_.period);
    const float ratio = lowering_ && lockToPulses_ ? kTrackedLoweredJumpRatio : kNewSoundPeriodRatio;
    return now > ratio * last || ratio * now < last;
}

// The block goes out. Grains repeated closer together than the voice's own
// pulses (raising the pitch) carry more energy than the input, and grains
// spread apart carry less, by how much depends on the waveform; the level
// match brings a voiced block back to the input's level. Blocks that only
// pass the input through return to unity.
void TimePitchShifter::emitBlock(float* output, bool matchLevel, bool shaped)
{
    float target = 1.0f;
    if (matchLevel)
        target = level_.target(history(0), &outputAccumulator_[blockSize_], blockSize_);
    else
        level_.forget();
    if (!shaped && level_.gain() == 1.0f) {
        for (int i = 0; i < blockSize_; ++i)
            output[i] = std::min(kOutputLimit, std::max(-kOutputLimit, outputAccumulator_[blockSize_ + i]));
        return;
    }
    for (int i = 0; i < blockSize_; ++i) {
        const float v = outputAccumulator_[blockSize_ + i] * level_.at(i, blockSize_, target);
        output[i] = std::min(kOutputLimit, std::max(-kOutputLimit, v));
    }
    level_.moveTo(target);
}

void TimePitchShifter::shiftHistory(const float* input)
{
    std::copy(history(0), history(2 * blockSize_), history(-blockSize_));
    std::copy(outputAccumulator_.begin() + blockSize_, outputAccumulator_.end(), outputAccumulator_.begin());
    std::copy(input, input + blockSize_, history(blockSize_));
    std::fill(outputAccumulator_.begin() + 2 * blockSize_, outputAccumulator_.end(), 0.0f);
    historySquaresFilled_ = false;
}

// Only the blocks that follow the pulses or look for a gap compare stretches
// of the history, so only they pay for its square sums, once per block.
PulseMatcher TimePitchShifter::pulseMatcher()
{
    if (!historySquaresFilled_) {
        fillSquareSums(history(-blockSize_), 3 * blockSize_, historySquares_.data());
        historySquaresFilled_ = true;
    }
    return PulseMatcher(history(0), historySquares_.data(), -blockSize_, 2 * blockSize_);
}

// Only the entries the previous block wrote can be non-zero, so only those
// are cleared.
void TimePitchShifter::clearBlockState()
{
    std::fill(marks_.begin(), marks_.begin() + markCount_, 0);
    std::fill(markEnergies_.begin(), markEnergies_.begin() + markCount_, 0.0f);
    std::fill(synth_.begin(), synth_.begin() + synthCount_, 0);
    std::fill(grainMap_.begin(), grainMap_.begin() + synthCount_, 0);
    markCount_ = 0;
    synthCount_ = 0;
}

// The grid offset whose comb of windows one period apart collects the most
// positive signal: the pitch marks sit on the waveform's main peaks.
// Returns the first mark's frame position.
int TimePitchShifter::alignMarks(int phase) const
{
    return positive_.strongestComb(period_, halfWidth(period_), phase, kOffsetStep);
}

// Which of this block's marks the grains go on from (markCount_ if none).
int TimePitchShifter::carriedMarkIndex() const
{
    int j = 0;
    while (j < markCount_ && marks_[j] != carried_.analysisPos)
        ++j;
    return j;
}

void TimePitchShifter::appendMark(int position, float fraction)
{
    if (markCount_ < blockSize_) {
        markFraction_[markCount_] = fraction;
        marks_[markCount_++] = position;
    }
}

// Shifted, the marks follow the detector's fractional period: each step is
// rounded to a sample and what the rounding leaves over goes into the next
// step, so over a block the marks keep the voice's own period (76.4 samples
// stays 76.4, not 76) and the grains do not drift against them. The same
// carry places the synthesis marks: an output period of 38.2 samples (a
// 290 Hz voice an octave up at 22050 Hz) would otherwise be heard as 38, a
// tenth of a tone sharp, and at 11025 Hz as much as a quarter tone off. At
// factor 1 the whole-sample marks are kept, so the synthesis marks stay on
// the analysis marks and the voice comes back unchanged.
void TimePitchShifter::placeContinuingMarksFractional()
{
    const float P = exactPeriod_;
    const float P0 = carried_.exactPeriod;
    slope_ = (P - P0) / float(blockSize_);
    appendEarlierMarks(P0);
    float carried = carried_.analysisFraction;
    int m = carried_.analysisPos;
    while (m < 2 * blockSize_) {
        appendMark(m, carried);
        float exact = P;
        if (m < blockSize_) {
            exact = midpointStep(float(m) * slope_ + P0, slope_);
            // Past the frame's middle the period is the one found there.
            if (float(m) + 0.5f * exact > float(blockSize_))
                exact = P;
            if (!(0.5f * P <= exact && exact <= 2.0f * P))
                exact = P;
        }
        // Where the marks track the pulses (raising, and lowering far), each
        // step is the one to the voice's next pulse. Tracked pulse by pulse,
        // the marks keep their place on the pulses where the period found
        // for the whole frame lags a gliding voice (a woman's
        // voice falling from 279 to 270 Hz within a frame is read 1.5 % short
        // there, and marks stepped by it slide half a period off the pulses
        // within two blocks). Only the marks this block's grains can be cut
        // at are tracked; the rest are placed again next block.
        if (lockToPulses_ && m < blockSize_ + 2 * period_)
            exact = pulseMatcher().nextPulseStep(m, exact, period_);
        exact += carried;
        const int step = std::max(1, static_cast<int>(std::floor(0.5f + exact)));
        carried = exact - float(step);
        m += step;
    }
}

// Raised, each grain reaches one output period either side of its mark, and
// a pulse that lies a quarter period off its mark sits on the windows'
// slopes, where two grains cross-fade: where it lands in the output then
// moves with its width, and as the formants change the pulses' shape the
// output's period drifts off the synthesis marks' spacing (a woman's vowel
// raised an octave at 32000 Hz and band-limited to 4 kHz came out 20 to 30
// cents sharp for 65 ms, its marks a quarter period ahead of its pulses,
// and nearly three semitones flat for 20 ms where its pulses changed shape
// fast). The marks follow the pulses from one to the next, but where on
// each pulse they sit wanders over a vowel: within 0.07 of a period of the
// peaks at its onset, anywhere five blocks on. So each block the marks
// after the carried one are steered toward the pulses' centre of energy: a
// fifth of the way, at most 4 samples, along a ramp that is 0 at the
// carried mark and reaches the whole step one block later, so no output
// period moves by more than a fraction of a sample. Women's voices raised
// an octave came out within a quarter semitone 0.001-0.012 more often at
// every rate (most at 11025 Hz), raised a fifth 0.001-0.008, the
// Portuguese man (110-130 Hz) 0.004 and 0.003. Pulses more than 10 ms
// apart are left where they are, as for blending: steered, the English man
// (65-100 Hz) raised an octave came out 0.002 less often, and at one
// alignment of his speech at 11025 Hz 0.03 less, his output periods
// swinging a quarter semitone either way from one to the next. Raised by
// less than a third or so the grains reach far enough that steering only
// moved the pulses (a quarter tone up, 0.0016 less often), and lowered it
// did not help. Where a reported break is still in the history the marks
// are left to recentreMarks, which moves them onto the pulses at once.
void TimePitchShifter::steerMarksToPulses()
{
    const int carried = carriedMarkIndex();
    if (carried >= markCount_)
        return;
    float offset = 0.0f;
    if (!pulseCentreOffset(carried, &offset))
        return;
    const float step = std::max(-kMaxSteeringSamples, std::min(kMaxSteeringSamples, kSteeringShare * offset));
    const float from = exactMark(carried);
    for (int j = carried + 1; j < markCount_; ++j) {
        const float moved = exactMark(j) + step * (exactMark(j) - from) / float(blockSize_);
        const float whole = std::floor(moved + 0.5f);
        marks_[j] = static_cast<int>(whole);
        markFraction_[j] = moved - whole;
    }
    while (markCount_ > carried + 1 && marks_[markCount_ - 1] >= 2 * blockSize_)
        --markCount_;
}

// Where the energy of the pulses at marks first on (those this block's
// grains are cut at) lies against them, in samples (-P/2 .. P/2): the mean
// of each sample's offset from its mark taken round the period, weighted by
// its square, so a pulse with two peaks counts at its middle whichever peak
// is the higher. False where the stretch is silent.
bool TimePitchShifter::pulseCentreOffset(int first, float* offset) const
{
    const int P = period_;
    const double turn = 2.0 * kPi<double> / double(P);
    const double stepCos = std::cos(turn), stepSin = std::sin(turn);
    double sumCos = 0.0, sumSin = 0.0;
    for (int j = first; j < markCount_ && marks_[j] < blockSize_ + P; ++j) {
        const int lo = std::max(-blockSize_, marks_[j] - P / 2);
        const int hi = std::min(2 * blockSize_, marks_[j] + P - P / 2);
        const double start = turn * (double(lo - marks_[j]) - double(markFraction_[j]));
        double c = std::cos(start), s = std::sin(start);
        for (int q = lo; q < hi; ++q) {
            const double v = history(0)[q];
            sumCos += v * v * c;
            sumSin += v * v * s;
            const double nextCos = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextCos;
        }
    }
    if (sumCos == 0.0 && sumSin == 0.0)
        return false;
    *offset = float(std::atan2(sumSin, sumCos) / turn);
    return true;
}

// The voice's period at position x, read off the analysis marks: each
// spacing stands at the middle of its stretch, and the period moves linearly
// from one middle to the next (it is held before the first and after the
// last). Taken as the spacing of the one stretch x lies in, the output's
// period jumped at every mark by the difference between two pulses, so the
// pulse-to-pulse jitter of a voice came out whole within each pair of output
// periods an octave up (where resampling would halve it), and a man's voice
// raised a fifth came out within a quarter semitone 0.02 less often.
float TimePitchShifter::markSpacingAt(float x) const
{
    int j = 0;
    while (j + 2 < markCount_ && 0.5f * (exactMark(j + 1) + exactMark(j + 2)) <= x)
        ++j;
    const float spacing = exactMark(j + 1) - exactMark(j);
    if (j + 2 >= markCount_)
        return spacing;
    const float from = 0.5f * (exactMark(j) + exactMark(j + 1));
    const float to = 0.5f * (exactMark(j + 1) + exactMark(j + 2));
    const float w = std::min(1.0f, std::max(0.0f, (x - from) / (to - from)));
    return spacing + w * (exactMark(j + 2) - exactMark(j + 1) - spacing);
}

// The marks after the carried one are moved back onto the voice's main
// peaks when the input has jumped under them. Carried on from block to block
// one period apart, they stay on the peaks as long as the input is one
// unbroken stream; a missed audio cycle (128 samples gone) moves the voice
// against them for good. An octave down each grain spans 1.2 periods either
// side of its mark, and one cut halfway between two pulses carries both at
// almost the same weight: laid two periods apart, the grains then repeat the
// spoken pitch. A slow drift under the tracking's rounding is left alone, so
// the marks do not jitter with every block. Within unbroken speech the
// strongest peaks also wander from one pulse to the next as the formants
// move, for a block or so, and drift away from the marks over many blocks
// as the tracking's rounding adds up; each move made for them stretches one
// output period, and voices left alone with the marks a fifth of a period
// off their peaks lose nothing. A gap moves the voice under the marks at
// once: the peaks' place jumps by an eighth of a period or more from one
// block to the next (the block that holds the gap may show a place between
// the two), and stays that far off. But the peaks' place also jumps when one
// formant gives way to another between two vowels, within a block or two
// (a woman's voice did so a dozen times in a 7 s sentence); what tells a gap
// is the waveform itself, which stops repeating a period later at the gap.
// Rough and breathy voices stop repeating now and then too, and in unbroken
// speech those tests still moved the marks up to six times in a sentence,
// each a stretched period heard as a click. So the gap is looked for only
// where the chain reported a break (see noteInputBreak): once the marks lie
// clearly off the peaks within two blocks of a jump of the peaks' place,
// while the break is still in the input history, that history is looked
// through for it; the marks are moved when it shows, then or later while
// they stay clearly off.
void TimePitchShifter::recentreMarks(PeakPlace before)
{
    const int first = carriedMarkIndex() + 1;
    if (first >= markCount_)
        return;
    const int P = period_;
    const PeakComb comb = strongestPeaks(first, 2 * blockSize_);
    const float here = comb.atMarks, best = comb.atPeaks;
    const int bestOffset = comb.offset;
    const bool clearlyOff = best > kRecentringGain * here;
    // A move needs the marks clearly off the peaks, which may come a block
    // or two after the peaks' place jumped; the input history reaches two
    // blocks back, so a jump is looked into until then.
    int sinceJump = -1;
    if (cyclicDistance(bestOffset, before.offset, P) >= P / kRecentringShare)
        sinceJump = 0;
    else if (before.sinceJump >= 0 && before.sinceJump < kJumpMemoryBlocks)
        sinceJump = before.sinceJump + 1;
    bool gap = before.gap && clearlyOff;
    if (!gap && clearlyOff && sinceJump >= 0 && breakBlocksLeft_ > 0) {
        gap = pulseMatcher().brokeAt(period_);
        // Looked into and not found: unless the stretch after this block's
        // jump is still to come, the jump was the formants, not a gap.
        if (!gap && sinceJump > 0)
            sinceJump = -1;
    }
    carried_.peaks = PeakPlace{ bestOffset, sinceJump, gap };
    if (!liesBetweenPulses(best, here, bestOffset) && (!gap || std::abs(bestOffset) < P / kRecentringShare)) {
        windowOffset_ = peakCentredWindowOffset(first - 1);
        return;
    }
    carried_.peaks = PeakPlace{};
    markMove_ = bestOffset;
    shiftMarksFrom(first, bestOffset);
}

// Where the voice's peaks lie against the analysis marks from mark first on,
// up to frame position end: what the marks collect of the half-wave
// rectified frame within a small width, and the offset within half a period
// at which they would collect the most.
TimePitchShifter::PeakComb TimePitchShifter::strongestPeaks(int first, int end) const
{
    const int P = period_;
    const int h = halfWidth(P);
    const int frame = 2 * blockSize_;
    auto collected = [&](int offset) {
        float sum = 0.0f;
        int count = 1;
        for (int j = first; j < markCount_ && marks_[j] < end; ++j) {
            const int m = marks_[j] + offset;
            if (m < 0 || m >= frame)
                continue;
            const int lo = std::max(0, m - h), hi = std::min(frame - 1, m + h);
            sum += positive_.sum(lo, hi);
            count += hi - lo + 1;
        }
        return sum / float(count);
    };
    PeakComb comb;
    comb.atMarks = collected(0);
    comb.atPeaks = comb.atMarks;
    for (int offset = -P / 2; offset <= P / 2; offset += kOffsetStep) {
        const float value = collected(offset);
        if (value > comb.atPeaks) {
            comb.atPeaks = value;
            comb.offset = offset;
        }
    }
    return comb;
}

// A man's voice lowered far enough for the marks to track its pulses can
// still have them between the pulses: carried over from a voiced consonant
// into the vowel after it, whose pulses lie elsewhere, or across a pause of
// the voice within a word. An octave down, each grain then holds two pulses
// at almost the same weight, and the syllable comes out at the spoken pitch
// for as long as it lasts (a seventh of a sentence in one case). So marks
// this far off peaks this much stronger are moved onto them, gap or not:
// one output period stretched, rather than a syllable at the wrong pitch.
// A woman's pulses are tracked closely, and moves there only stretched
// periods (0.003 fewer frames within a quarter semitone an octave down).
bool TimePitchShifter::liesBetweenPulses(float atPeaks, float atMarks, int offset) const
{
    const float P = float(period_);
    return lowering_ && lockToPulses_ && P >= kBetweenPulsesMinSeconds * float(sampleRate_)
        && atPeaks > kBetweenPulsesGain * atMarks && float(std::abs(offset)) >= kBetweenPulsesShare * P;
}

// Lowered far enough for the marks to track the pulses, the marks stay at
// whatever point of each pulse they first found, while the pulse's
// strongest part moves with the formants: in a man's syllable it came to
// lie a fifth of a period after its mark. Each grain spans 1.2 periods
// either side of its mark, so the pulse before then lies only 0.8 periods
// back and comes in at a quarter of the weight of the grain's own (a
// fifteenth with the mark on the peak): every output period holds the pulse
// and a strong echo one spoken period earlier, and that syllable's last
// 70 ms came out at the spoken pitch. Moving the marks onto the peaks mends
// that but stretches one output period at each move, so short of marks
// between two pulses (above) the marks, and with them the output's pulses,
// stay, and only the windows are centred on the peaks: each grain is read
// and laid as before, weighted around its pulse (an octave down, the frames
// a man's Portuguese sentence kept at his own pitch fell from 1.6 % to
// 0.15 %, a woman's from 0.5 % to none). Above 240 Hz the pulses are short
// and the comb's peak moves by a good part of them from block to block;
// following it there cost a woman's voice an octave down 0.003 of its
// frames within a quarter semitone, and raising (grains one output period
// either side) windows moved alike cost 0.003.
int TimePitchShifter::peakCentredWindowOffset(int carriedMark) const
{
    if (!lowering_ || !lockToPulses_ || float(period_) < kWindowFollowMinSeconds * float(sampleRate_))
        return 0;
    // The grains this block lays are cut at the carried mark and those up to
    // a period past the block; the later ones wait for the next.
    const PeakComb laid = strongestPeaks(carriedMark, blockSize_ + period_);
    return laid.offset;
}

void TimePitchShifter::shiftMarksFrom(int first, int offset)
{
    const int frame = 2 * blockSize_;
    for (int j = first; j < markCount_; ++j)
        marks_[j] += offset;
    while (markCount_ > first && marks_[markCount_ - 1] >= frame)
        --markCount_;
    while (markCount_ > 0 && markCount_ < blockSize_ && marks_[markCount_ - 1] + period_ < frame)
        appendMark(marks_[markCount_ - 1] + period_, markFraction_[markCount_ - 1]);
}

// The last frames' marks before the carried one are still in the input
// history (which reaches N samples before the frame), one earlier period
// apart. Without them a period longer than two thirds of the frame (a 60 Hz
// voice at N = 1024 and 44100 Hz) can leave only the carried mark and one
// more ahead of it, too few to map the grains, and the block would pass
// through unshifted in the middle of a vowel. Two are enough for that.
// Where the marks track the pulses, the last block's own two marks are
// taken instead: they followed the pulses, and the block's first output
// periods are read off their spacing. The period found leans toward the
// louder part of the frame and can be 2 % off their spacing where the voice
// swells or dies away (a third of a semitone in the first output period of
// each block).
void TimePitchShifter::appendEarlierMarks(float previousPeriod)
{
    if (lockToPulses_ && carried_.earlierCount == kCarriedEarlierMarks) {
        for (int k = 0; k < carried_.earlierCount; ++k)
            appendMark(carried_.earlierMarks[k], carried_.earlierFractions[k]);
        return;
    }
    if (!(previousPeriod >= 1.0f))
        return;
    const float carriedAt = float(carried_.analysisPos) + carried_.analysisFraction;
    int count = 0;
    while (count < 2 && carriedAt - float(count + 1) * previousPeriod >= float(-blockSize_))
        ++count;
    for (int k = count; k >= 1; --k) {
        const float at = carriedAt - float(k) * previousPeriod;
        const float whole = std::floor(at + 0.5f);
        appendMark(static_cast<int>(whole), at - whole);
    }
}

// The period moves linearly from prevPeriod at position 0 to period across
// the block; each step is the one at which that period equals the step.
void TimePitchShifter::placeContinuingMarks()
{
    slope_ = float(period_ - carried_.period) / float(blockSize_);
    int m = carried_.analysisPos;
    while (m < blockSize_) {
        appendMark(m);
        const float q = float(m) * slope_ + float(carried_.period);
        const float T = linearStep(q, slope_);
        if (float(period_ / 2) <= T && T <= float(2 * period_))
            m += static_cast<int>(T);
        else
            m += period_;
    }
    while (m < 2 * blockSize_) {
        appendMark(m);
        m += period_;
    }
    while (markCount_ > 0 && markCount_ < blockSize_ && marks_[markCount_ - 1] + period_ < 2 * blockSize_)
        appendMark(marks_[markCount_ - 1] + period_);
}

void TimePitchShifter::placeOnsetMarks(int firstMark)
{
    slope_ = 0.0f;
    carried_.period = period_;
    carried_.exactPeriod = exactPeriod_;
    const int h = halfWidth(period_);
    const int frame = 2 * blockSize_;
    const float step = fractional_ ? exactPeriod_ : float(period_);
    float carried = 0.0f;
    for (int m = firstMark; m < frame;) {
        const int lo = std::max(0, m - h);
        const int hi = std::min(frame - 1, m + h);
        if (markCount_ < blockSize_)
            markEnergies_[markCount_] = positive_.sum(lo, hi) / float(std::max(1, hi - lo + 1));
        appendMark(m, carried);
        const float exact = step + carried;
        const int whole = std::max(1, static_cast<int>(std::floor(0.5f + exact)));
        carried = exact - float(whole);
        m += whole;
    }
    float strongest = 0.0f;
    for (int j = 0; j < markCount_; ++j)
        strongest = std::max(strongest, markEnergies_[j]);
    const float divisor = strongest < 1.0f ? 1.0f : strongest;
    for (int j = 0; j < markCount_; ++j)
        markEnergies_[j] /= divisor;
}

// After a voiced block the grains go on from where the last one was laid.
// At an onset they start at the first mark with enough energy. A voice that
// swells (a vowel after a nasal, a soft start) can have all its strong marks
// beyond the block being emitted; passed through, its quieter beginning would
// come out at the speaker's own pitch, so the grains start at the first mark
// with a tenth of the strongest one's energy instead. A block without one
// holds no voice yet and passes through as unvoiced.
void TimePitchShifter::placeFirstSynthesisMark()
{
    if (carried_.voiced) {
        synth_[0] = std::max(0, carried_.synthesisPos);
        synthCount_ = 1;
        return;
    }
    if (!voiced_)
        return;
    int j = firstOnsetMark(kOnsetEnergy);
    if (marks_[j] > blockSize_ - 1)
        j = firstOnsetMark(kFaintOnsetEnergy);
    j = earliestRepeatingMark(j);
    if (marks_[j] > blockSize_ - 1) {
        voiced_ = false;
        period_ = 0;
        carried_.period = 0;
        slope_ = 0.0f;
        return;
    }
    synth_[0] = std::max(0, marks_[j]);
    firstGrainMark_ = j;
    synthCount_ = 1;
}

// The first analysis mark in the emitted block with at least this share of
// the strongest mark's energy; failing that, the first mark beyond it.
int TimePitchShifter::firstOnsetMark(float minEnergy) const
{
    int j = 0;
    while (j <= lastMark_ && marks_[j] < blockSize_ - 1 && markEnergies_[j] < minEnergy)
        ++j;
    return std::min(j, lastMark_);
}

// The marks before an onset's first strong one may already hold the voice:
// a vowel that opens softly after a consonant, or swells by 20 dB and more
// within the frame, keeps them below the energy asked for, all the more as
// the comb is aligned to the loud pulses and slides off the faint ones where
// the intonation moves. The input before the first grain passes through, and
// 25 ms of a woman's voice came out at her own pitch that way; so the grains
// start instead at the earliest mark from which the voice repeats from each
// mark to the next up to `from` (or, when `from` lies beyond the emitted
// block, up to the block's last mark and the one after it). Returns `from`
// when none does. The pulses are compared by shape, whatever their level: a
// voice opening after a stop grows by several decibels a pulse, and
// compared with its level step counted as a difference, the repeat broke
// off at the first such step (two pulses alike but one 1.5 times as strong
// as the other already lose 0.08 that way), and the opening of men's
// syllables came out at the speaker's own pitch for 20-35 ms.
int TimePitchShifter::earliestRepeatingMark(int from)
{
    const PulseMatcher matcher = pulseMatcher();
    const int P = period_;
    int last = from - 1;
    if (marks_[from] > blockSize_ - 1) {
        last = -1;
        for (int j = 0; j < lastMark_ && marks_[j] < blockSize_; ++j)
            last = j;
    }
    int first = from;
    for (int j = last; j >= 0; --j) {
        const int start = marks_[j] - P / 2;
        const int next = marks_[j + 1] - P / 2;
        if (start < -blockSize_ || next + P > 2 * blockSize_
            || matcher.shapeMatch(start, next, P) < kRepeatingOnsetMatch)
            break;
        first = j;
    }
    return first;
}

// Synthesis marks one shifted period apart, each mapped to the nearest
// analysis mark. Returns the index of the last synthesis mark.
int TimePitchShifter::placeSynthesisMarks(float g)
{
    const float periodIn = fractional_ ? exactPeriod_ : float(period_);
    const float prevIn = fractional_ ? carried_.exactPeriod : float(carried_.period);
    const float pOut = periodIn * g;
    const float pStart = carried_.voiced ? prevIn * g : pOut;
    const float slopeOut = carried_.voiced ? slope_ * g : 0.0f;
    const int roundedOut = static_cast<int>(std::floor(pOut + 0.5f));
    if (!carried_.voiced || !fractional_)
        carried_.synthFraction = 0.0f;
    if (!carried_.voiced && fractional_)
        carried_.synthFraction = markFraction_[firstGrainMark_];
    synthMarkFraction_[0] = carried_.synthFraction;

    grainMap_[0] = 0;
    deferredLast_ = false;
    int s = 0;
    int j = 0;
    if (carried_.deferred)
        grainMap_[0] = nearestMark(synth_[0], &j);
    while (synth_[s] < blockSize_ && s < blockSize_ - 1) {
        const float x = float(synth_[s]);
        ++s;
        const float q = x * slopeOut + pStart;
        int step;
        if (fractional_) {
            float exact;
            if (lockToPulses_ && markCount_ >= 2) {
                // Tracking the pulses, the output's period is the factor
                // times the spacing of the marks halfway along the step.
                const float at = x + carried_.synthFraction;
                exact = g * markSpacingAt(at + 0.5f * g * markSpacingAt(at));
            } else {
                exact = midpointStep(q, slopeOut);
                // A step whose middle lies past the frame's middle (an output
                // period longer than half a block) takes the period found
                // there, not one the glide would reach only beyond it.
                if (x + 0.5f * exact > float(blockSize_))
                    exact = pOut;
            }
            if (!(pOut / 2.0f <= exact && exact <= 2.0f * pOut))
                exact = pOut;
            exact += carried_.synthFraction;
            step = std::max(1, static_cast<int>(std::floor(0.5f + exact)));
            carried_.synthFraction = exact - float(step);
        } else {
            const float T = linearStep(q, slopeOut);
            step = (pOut / 2.0f <= T && T <= 2.0f * pOut) ? static_cast<int>(T) : roundedOut;
        }
        // A mark beyond the frame is kept where it falls (the carry can hold
        // up to 2N - 1 of the next frame): pulling it in would shorten the
        // output period to fit the block.
        synth_[s] = std::min(3 * blockSize_ - 1, synth_[s - 1] + step);
        synthMarkFraction_[s] = carried_.synthFraction;
        if (synth_[s] >= 2 * blockSize_) {
            deferredLast_ = true;
            grainMap_[s] = lastMark_;
            break;
        }
        grainMap_[s] = nearestMark(synth_[s], &j);
    }
    // The last grain is cut from the newest block.
    if (!deferredLast_ && grainMap_[s] < lastMark_ && marks_[grainMap_[s]] < blockSize_)
        grainMap_[s] += 1;
    synthCount_ = s + 1;
    return s;
}

// The analysis mark nearest to a synthesis position; the search goes on from
// *searchFrom, as the positions asked for only grow within a block.
int TimePitchShifter::nearestMark(int position, int* searchFrom) const
{
    int j = *searchFrom;
    while (j <= lastMark_ && marks_[j] < position)
        ++j;
    j = std::min(j, lastMark_);
    if (j == 0)
        j = 1;
    *searchFrom = j;
    return std::abs(marks_[j] - position) < std::abs(position - marks_[j - 1]) ? j : j - 1;
}

void TimePitchShifter::synthesiseVoiced(float g, float gCap, int lastSynth)
{
    const bool onset = !carried_.voiced;
    if (onset) {
        // The input up to the first mark passes unchanged; the first grain's
        // falling half supplies the other half of the mark sample.
        const int e = synth_[0];
        carried_.analysisPos = e;
        for (int p = 0; p <= e; ++p)
            outputAccumulator_[blockSize_ + p] = history(0)[p];
        outputAccumulator_[blockSize_ + e] *= 0.5f;
    }
    const float halfLength = onset ? float(period_) * gCap
                                   : 0.5f * float(carried_.period + period_) * gCap;
    const int W = static_cast<int>(std::floor(0.5f + halfLength));
    // The carried grain's falling half keeps the level it was laid with.
    const float carriedScale = grainScale_;
    grainScale_ = grainGain(float(period_) * g, W);

    GrainLayer::Fall fall;
    // A deferred grain had no rising half laid yet, so it has no falling
    // half to finish: it is laid whole as this block's last grain.
    if (onset)
        fall = fallingHalf(carried_.analysisPos, synth_[0], W, grainScale_, 0.0f);
    else if (!carried_.deferred)
        fall = finishCarriedGrain(W, carriedScale);
    for (int k = 1; k < lastSynth; ++k) {
        const int j = std::min(blockSize_ - 1, std::max(1, grainMap_[k]));
        int earlier = j;
        const float later = pulseBlend(k, j, &earlier);
        const int c = grainWindowOffset(k, marks_[later > 0.0f ? earlier + 1 : j], W, false);
        const int s = synth_[k] + c;
        if (later > 0.0f) {
            const float earlierDelay = grainDelay(earlier, k), laterDelay = grainDelay(earlier + 1, k);
            const float earlierGain = grainScale_ * (1.0f - later), laterGain = grainScale_ * later;
            fall = fallingHalf(marks_[earlier] + c, s, W, earlierGain, earlierDelay);
            risingHalf(marks_[earlier] + c, s, W, earlierGain, earlierDelay);
            fall = fallingHalf(marks_[earlier + 1] + c, s, W, laterGain, laterDelay);
            risingHalf(marks_[earlier + 1] + c, s, W, laterGain, laterDelay);
            continue;
        }
        const float delay = grainDelay(j, k);
        fall = fallingHalf(marks_[j] + c, s, W, grainScale_, delay);
        risingHalf(marks_[j] + c, s, W, grainScale_, delay);
    }
    carried_.lastFallStart = fall.start - blockSize_;
    carried_.lastFallLength = fall.length;
    carried_.windowOffset = 0;
    if (deferredLast_)
        return;
    startCarriedGrain(lastSynth, W);
}

// The block's last grain: its rising half is laid now, its falling half at
// the start of the next block. Between two pulses it is laid as both, as the
// grains before it are; cut from one of them alone, every block boundary put
// a step of a whole input period into the pulses' slow change of shape, and
// where the voice's shape changes fast (a woman's vowel at 11025 Hz) a pitch
// tracker read the few output periods around that step up to a third of a
// semitone off.
void TimePitchShifter::startCarriedGrain(int lastSynth, int W)
{
    const int j = grainMap_[lastSynth];
    int earlier = j;
    const float later = pulseBlend(lastSynth, j, &earlier);
    const int c = grainWindowOffset(lastSynth, marks_[later > 0.0f ? earlier + 1 : j], W, true);
    carried_.windowOffset = c;
    CarriedGrain& grain = carried_.grain;
    grain.parts = later > 0.0f ? 2 : 1;
    grain.marks[0] = later > 0.0f ? earlier : j;
    grain.marks[1] = earlier + 1;
    grain.weights[0] = later > 0.0f ? 1.0f - later : 1.0f;
    grain.weights[1] = later;
    for (int i = 0; i < grain.parts; ++i) {
        const int mark = grain.marks[i];
        grain.delays[i] = grainDelay(mark, lastSynth);
        risingHalf(marks_[mark] + c, synth_[lastSynth] + c, W, grainScale_ * grain.weights[i], grain.delays[i]);
        // Where the falling half is cut next block: that frame's positions.
        grain.marks[i] = marks_[mark] - blockSize_;
    }
}

// The falling half of the last block's last grain, from where its rising
// half was cut.
GrainLayer::Fall TimePitchShifter::finishCarriedGrain(int W, float gain)
{
    const CarriedGrain& grain = carried_.grain;
    const int c = carried_.windowOffset;
    GrainLayer::Fall fall;
    for (int i = 0; i < grain.parts; ++i)
        fall = fallingHalf(grain.marks[i] + c, synth_[0] + c, W, gain * grain.weights[i], grain.delays[i]);
    return fall;
}

// How far synthesis grain k's window lies after its marks (see
// peakCentredWindowOffset): never so far back that its rising half would reach
// output already emitted, nor, for the block's last grain, so far back that
// its falling half would; nor so far on that it would leave the frame.
int TimePitchShifter::grainWindowOffset(int k, int latestMark, int halfLength, bool last) const
{
    const int s = synth_[k];
    int lo = halfLength - 1 - s;
    if (last)
        lo = std::max(lo, blockSize_ - s);
    const int hi = 2 * blockSize_ - 1 - std::max(latestMark, s);
    if (lo > hi)
        return 0;
    return std::min(hi, std::max(lo, windowOffset_));
}

// Raised, the output has more pulses than the input, and most synthesis
// marks fall between two of the voice's pulses: an octave up every other one
// halfway. Cut from the nearer pulse alone, the output repeats each pulse
// twice or so and jumps to the next, and where consecutive pulses differ
// (a voice's shimmer, a formant on the move) that pattern repeats at the
// input's own period; over the few output periods a pitch tracker compares,
// it pulls the pitch read about by a quarter semitone now and then. Laid as
// the two pulses around it, weighted by how near each lies, the grain moves
// on from pulse to pulse as resampled speech would (a woman's voice raised
// an octave came out within a quarter semitone 0.004 more often). Pulses
// more than 10 ms apart (a man's voice below 100 Hz) are left alone: their
// formants can differ by then, and blended, a man's voice raised a fifth
// lost 0.003. Lowered far enough for the marks to track the pulses, the
// grains between two pulses are blended alike. Returns the weight of the
// later of the two (the earlier one in *earlier), or 0 where the nearest
// pulse is laid alone.
float TimePitchShifter::pulseBlend(int synthesis, int nearest, int* earlier) const
{
    if (!lockToPulses_ || exactPeriod_ > kMaxBlendedPulseSeconds * float(sampleRate_))
        return 0.0f;
    const float s = float(synth_[synthesis]) + synthMarkFraction_[synthesis];
    int a = nearest;
    while (a > 0 && exactMark(a) > s)
        --a;
    while (a + 2 <= lastMark_ && exactMark(a + 1) <= s)
        ++a;
    if (a + 1 > lastMark_ || a + 1 >= blockSize_)
        return 0.0f;
    const float later = (s - exactMark(a)) / (exactMark(a + 1) - exactMark(a));
    if (!(later > kLonePulseShare && later < 1.0f - kLonePulseShare))
        return 0.0f;
    *earlier = a;
    return later;
}

// How far a grain's source lies behind its whole-sample analysis mark, once
// the fractions both marks' rounding left over are counted: the grain is read
// that fraction of a sample later, so its pulse lands exactly one output
// period after the last, not up to a sample early or late. With an output
// period of 19 samples (a 290 Hz voice an octave up at 11025 Hz) that
// sample is a sixth of a tone.
float TimePitchShifter::grainDelay(int mark, int synthesis) const
{
    return fractional_ ? markFraction_[mark] - synthMarkFraction_[synthesis] : 0.0f;
}

// Grains of half-length W laid T apart overlap-add to a constant 1 when
// W >= T. Further apart (an octave down, W capped at 1.2 periods) the sum
// of the raised cosines dips between them and the voice would lose up to
// 3.5 dB; the grains are raised by the inverse of that envelope's RMS.
float TimePitchShifter::grainGain(float outputPeriod, int halfLength) const
{
    const float T = outputPeriod;
    const float W = float(halfLength);
    if (W <= 0.0f || W >= T)
        return 1.0f;
    const float pi = 3.1415927f;
    const int points = 32;
    float sum = 0.0f;
    for (int i = 0; i < points; ++i) {
        const float t = (float(i) + 0.5f) * T / float(points);
        const float a = t < W ? 0.5f * (1.0f + std::cos(pi * t / W)) : 0.0f;
        const float b = T - t < W ? 0.5f * (1.0f + std::cos(pi * (T - t) / W)) : 0.0f;
        sum += (a + b) * (a + b);
    }
    const float rms = std::sqrt(sum / float(points));
    return rms > 0.0f ? std::min(kMaxGrainGain, 1.0f / rms) : 1.0f;
}

// After a voiced block the tail of its last grain cross-fades into the
// plain input with complementary weights; otherwise the input passes.
void TimePitchShifter::synthesiseUnvoiced(float gCap)
{
    if (!carried_.voiced) {
        std::copy(history(0), history(blockSize_), outputAccumulator_.begin() + blockSize_);
        return;
    }
    if (carried_.deferred) {
        fadeInputAfterDeferredGrain();
        return;
    }
    const int W = std::max(1, static_cast<int>(std::floor(0.5f + float(carried_.period) * gCap)));
    const GrainLayer::Fall fall = finishCarriedGrain(W, grainScale_);
    const int y = fall.start, D = fall.length;
    const float* f = grains_.fade(D);
    for (int i = 0; i < D; ++i)
        outputAccumulator_[blockSize_ + y + 1 + i] += f[D - 1 - i] * history(0)[y + 1 + i];
    for (int p = fall.end + 2; p < blockSize_; ++p)
        outputAccumulator_[blockSize_ + p] = history(0)[p];
}

// The voice stopped while the next grain waited beyond the last block: the
// input fades in against the falling half of the last grain laid.
void TimePitchShifter::fadeInputAfterDeferredGrain()
{
    const int y = carried_.lastFallStart;
    const int D = carried_.lastFallLength;
    const float* f = grains_.fade(D);
    for (int i = 0; i < D; ++i)
        outputAccumulator_[blockSize_ + y + 1 + i] += f[D - 1 - i] * history(0)[y + 1 + i];
    for (int p = std::max(0, y + D + 1); p < blockSize_; ++p)
        outputAccumulator_[blockSize_ + p] = history(0)[p];
}

// This block's grain halves, from the input history onto the output.
GrainLayer::Fall TimePitchShifter::fallingHalf(int analysisPos, int synthesisPos, int halfLength, float gain,
                                               float delay)
{
    return grains_.fallingHalf(history(0), &outputAccumulator_[blockSize_], analysisPos, synthesisPos, halfLength,
                               gain, delay);
}

void TimePitchShifter::risingHalf(int analysisPos, int synthesisPos, int halfLength, float gain, float delay)
{
    grains_.risingHalf(history(0), &outputAccumulator_[blockSize_], analysisPos, synthesisPos, halfLength, gain,
                       delay);
}

void TimePitchShifter::carry(int lastSynth)
{
    if (voiced_) {
        // A deferred mark's grain is chosen afresh next block; the marks
        // carry on from the frame's last one.
        const int anchor = deferredLast_ ? lastMark_ : grainMap_[lastSynth];
        carried_.analysisPos = marks_[anchor] - blockSize_;
        carried_.synthesisPos = synth_[lastSynth] - blockSize_;
        carried_.phaseReference = carried_.analysisPos;
        carried_.analysisFraction = markFraction_[anchor];
        carried_.earlierCount = 0;
        for (int k = std::max(0, anchor - kCarriedEarlierMarks); k < anchor; ++k) {
            if (marks_[k] < 0)
                continue;
            carried_.earlierMarks[carried_.earlierCount] = marks_[k] - blockSize_;
            carried_.earlierFractions[carried_.earlierCount] = markFraction_[k];
            ++carried_.earlierCount;
        }
    }
    carried_.deferred = voiced_ && deferredLast_;
    if (!voiced_)
        carried_.windowOffset = 0;
    carried_.period = period_;
    carried_.exactPeriod = voiced_ ? exactPeriod_ : 0.0f;
    carried_.voiced = voiced_;
}
