#pragma once

#include <atomic>

// The delay a listener really hears, from the voice reaching the input
// device to its leaving the output device:
//   the device round trip: the devices' own latency (as the interface reports
//   it, or frames per cycle x number of buffers when it reports none), plus
//   one more cycle on JACK duplex streams (RtAudio hands the callback the
//   previous cycle's input) - or, when a loopback measurement found it for
//   these devices and settings, the measured round trip instead of both
// + the wait for whole blocks (the silence the block adapter keeps ahead of
//   the output: N - cycle when a block spans several cycles)
// + the shifter's latency (none under bypass) and the ring delay, unless the
//   chain passes blocks through unchanged.
// A playback run counts the devices only.
//
// Threads: noteStream on the GUI thread when a stream opens; the rest from
// any thread (the values are atomic, the chain's are passed in).
class LatencyReport {
public:
    // What the chain adds at this moment; it follows delay and bypass changes.
    struct Chain {
        bool passThrough = false;
        int delaySamples = 0;
        int shifterSamples = 0; // counted only without bypass
        bool bypass = false;
    };

    // The device round trip alone, from what the stream (or, before one
    // opens, its settings) says. measuredFrames >= 0 replaces it.
    static long deviceRoundTrip(long reportedFrames, unsigned int framesPerCycle, int numberOfBuffers,
                                bool jackDuplex, long measuredFrames);

    void noteStream(long reportedFrames, unsigned int framesPerCycle, int numberOfBuffers, bool jackDuplex,
                    int blockWaitFrames, bool playback, long measuredRoundTripFrames = -1);

    long totalFrames(const Chain& chain) const;
    double totalMs(const Chain& chain, int sampleRate) const;
    // Everything but the ring: what a compensated ring leaves out of the
    // delay the control asks for.
    long chainFrames(bool bypass, int shifterSamples) const;
    // The device part as used: the interface's figure, or the measured one.
    long deviceFrames() const { return device_.load(std::memory_order_relaxed); }
    bool roundTripMeasured() const { return measured_.load(std::memory_order_relaxed); }

private:
    std::atomic<long> device_{0};
    std::atomic<long> interfaceExtra_{0};
    std::atomic<long> blockWait_{0};
    std::atomic<bool> playback_{false};
    std::atomic<bool> measured_{false};
};
