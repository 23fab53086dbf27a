#pragma once

#include "PitchAlgorithm.h"

// The chain's own latency (everything but the delay ring) worked out from the
// stream settings alone, before a stream exists: what the shortest delay a
// compensated chain reaches will be. No interface reports a latency before it
// opens, so the devices count as frames per cycle x number of buffers (the
// figure LatencyReport falls back on); a JACK stream adds its extra cycle.
// Once a stream runs, the engine's LatencyReport has the true figure.
//
// Stateless; any thread.
struct ChainLatencyPlan {
    int sampleRate = 22050;
    int bufferSize = 512;      // requested frames per buffer
    int numberOfBuffers = 3;
    int apiNumber = 0;         // the INI file's interface number
    PitchAlgorithm algorithm = PitchAlgorithm::TimeDomain;
    bool bypass = false;
    long measuredRoundTripFrames = -1; // replaces the devices' part when >= 0

    // The block size asked of the chain for a buffer size: a power of two
    // from 128 to 1024, whatever a driver may have written back.
    static int blockRequest(int bufferSize);
    // The frames per cycle a stream is opened with: the buffer size, but at
    // least one whole block, so every cycle can run the chain.
    static int streamFramesFor(int bufferSize, int blockFrames);

    // The chain's block size for these settings.
    int blockFrames() const;
    // What the engine's stream will run per cycle with these settings; the
    // measured round trips are filed under it.
    int streamFrames() const;

    long chainFrames() const;
    double minimumMs() const;
};
