/*
 * Copies each input port to the output port of the same index and keeps the highest CPU time a
 * copy cycle took. open() has to come before connectToSystem(), which pairs the client's ports
 * with the system's in order. The maximum crosses from the JACK thread to readers through an
 * atomic.
 */
#include "JackPassThrough.h"

#include <cstring>
#include <time.h>

namespace tvtest {

JackPassThrough::JackPassThrough(int channels, std::string name)
    : JackTestClient(std::move(name), channels, channels)
{
}

JackPassThrough::~JackPassThrough()
{
    close();
}

bool JackPassThrough::connectToSystem(std::string* error)
{
    // Hardware capture ports are outputs as the graph sees them, hence the flag.
    auto capture = findPorts("system:capture_.*", JackPortIsOutput);
    auto playback = findPorts("system:playback_.*", JackPortIsInput);
    auto ins = inputPortNames();
    auto outs = outputPortNames();
    // Ends at the shorter list; surplus ports stay unconnected and the result is still true.
    for (size_t i = 0; i < ins.size() && i < capture.size(); ++i)
        if (!connect(capture[i], ins[i], error))
            return false;
    for (size_t i = 0; i < outs.size() && i < playback.size(); ++i)
        if (!connect(outs[i], playback[i], error))
            return false;
    return true;
}

namespace {
std::uint64_t threadCpuNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000ull + std::uint64_t(ts.tv_nsec);
}
} // namespace

void JackPassThrough::process(jack_nframes_t frames)
{
    // Thread CPU time leaves out any time spent preempted.
    const std::uint64_t start = threadCpuNanos();
    for (int c = 0; c < inputCount(); ++c) {
        const void* in = jack_port_get_buffer(inputPort(c), frames);
        void* out = jack_port_get_buffer(outputPort(c), frames);
        std::memcpy(out, in, frames * sizeof(float));
    }
    const std::uint64_t spent = threadCpuNanos() - start;
    // Only process() writes this, so a separate load and store lose no update.
    if (spent > worstCycle_.load(std::memory_order_relaxed))
        worstCycle_.store(spent, std::memory_order_relaxed);
}

} // namespace tvtest
