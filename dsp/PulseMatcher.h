#pragma once

// Compares stretches of a voice about a period apart, by the normalised
// correlation 2 sum xy / sum (x^2 + y^2): how far the next pulse lies from
// one, and whether the input broke (a lost stretch moves the voice against
// the period it repeats at, while a voice whose formants move still repeats).
//
// It reads a signal the caller owns, positions first .. end-1 relative to
// `signal`, with the running sums of its squares (fillSquareSums over those
// end - first samples), and allocates nothing: the time-domain shifter makes
// one per block on the audio callback.
class PulseMatcher {
public:
    PulseMatcher(const float* signal, const double* squareSums, int first, int end)
        : signal_(signal), squareSums_(squareSums), first_(first), end_(end)
    {
    }

    // How alike the stretches at `from` and `to` are, `length` samples each.
    float match(int from, int to, int length) const;

    // How alike their shapes are, whatever their levels: sum xy over the
    // root of sum x^2 sum y^2 (a pulse twice as strong as the one before
    // still matches it fully, where `match` gives 0.8).
    float shapeMatch(int from, int to, int length) const;

    // The step from a pulse at `mark` to the next: the lag near `predicted`
    // (within a few percent) at which the stretch around the mark repeats
    // best, to a fraction of a sample; `predicted` itself where the stretch
    // repeats poorly or the next one lies beyond the signal.
    float nextPulseStep(int mark, float predicted, int period) const;

    // Whether somewhere in the signal a stretch of the voice matches the one
    // a good way off a period later closely, and far better than the one a
    // period later.
    bool brokeAt(int period) const;

private:
    const float* signal_;
    const double* squareSums_; // index 0 at position first
    int first_;
    int end_;
};
