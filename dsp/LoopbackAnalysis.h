#pragma once

#include "Fft.h"

#include <vector>

// Finds a played probe in what came back through a loopback (a cable from
// the output to the input, or headphones held to a microphone), by
// cross-correlation, and judges whether the figure can be trusted.
//
// A try's recording starts at the frame the probe's first sample was written
// to the output, so the lag of the correlation peak is the round trip.
//
// Plain value type; any thread, one object per thread (analysis allocates).
class LoopbackAnalysis {
public:
    // What one try's recording holds.
    struct Echo {
        enum class Quality {
            Clear,   // one clear correlation peak
            Silent,  // nothing, or nothing that resembles the probe
            Clipped, // the input reached full scale near the probe
            Noisy    // the probe is there, but buried in other sound
        };
        Quality quality = Quality::Silent;
        long lagFrames = -1;     // where the probe starts in the recording
        double correlation = 0;  // at the peak, normalised: 1 is a perfect copy
        double peakToRest = 0;   // the peak over the largest correlation away from it
        float inputPeak = 0;     // the largest input magnitude in the try's window
    };

    // The three tries together.
    struct Verdict {
        enum class Outcome { Measured, NoSignal, TooNoisy, Clipped, NotRepeatable };
        Outcome outcome = Outcome::NoSignal;
        long roundTripFrames = -1; // Measured only
        std::vector<Echo> echoes;
    };

    // maxLagFrames: the longest round trip looked for.
    LoopbackAnalysis(std::vector<float> probe, int maxLagFrames, int sampleRate);

    // Samples of recording one try needs from the probe's start on.
    int windowFrames() const { return int(probe_.size()) + maxLag_; }
    int maxLagFrames() const { return maxLag_; }

    // recorded holds windowFrames() samples.
    Echo findEcho(const float* recorded) const;
    // All tries must be clear and agree within one frame; the figure is
    // their median. Otherwise the first thing that went wrong, in the order
    // clipped, no signal, too noisy, not repeatable.
    Verdict judge(std::vector<Echo> echoes) const;

private:
    std::vector<float> probe_;
    int maxLag_;
    int sampleRate_;
    double probeEnergy_ = 0;
    // The correlation's transform and the probe's spectrum, the same for
    // every try, so each try transforms only its recording.
    Fft<double> fft_;
    std::vector<double> probeRe_, probeIm_;
};
