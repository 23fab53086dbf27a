/*
 * Plays a stored signal from the JACK callback, steered by request flags that play() and silence()
 * set. process() takes each flag at the start of a cycle, fills the first output port and copies
 * it to the rest. The start time and the end of the signal travel back through atomics that the
 * test polls.
 */
#include "JackTestPlayer.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace tvtest {

JackTestPlayer::JackTestPlayer(std::vector<float> signal, bool loop, int outputs, std::string name)
    : JackTestClient(std::move(name), 0, outputs)
    , signal_(std::move(signal))
    , loop_(loop)
{
}

JackTestPlayer::~JackTestPlayer()
{
    close();
}

void JackTestPlayer::play()
{
    finished_.store(false, std::memory_order_release);
    startFrame_.store(-1, std::memory_order_release);
    // Set last: were it set earlier, process() could publish a start time that the reset above
    // then wipes out.
    playRequested_.store(true, std::memory_order_release);
}

void JackTestPlayer::silence()
{
    silenceRequested_.store(true, std::memory_order_release);
}

bool JackTestPlayer::waitUntilFinished(int timeoutMs) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!finished()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void JackTestPlayer::process(jack_nframes_t frames)
{
    if (playRequested_.exchange(false, std::memory_order_acq_rel)) {
        playing_ = !signal_.empty();
        position_ = 0;
        // The frame time of the cycle's start, which is where the first sample lands.
        startFrame_.store(int64_t(jack_last_frame_time(client())), std::memory_order_release);
        // An empty signal is finished at once, so waiters do not run into their timeout.
        if (!playing_)
            finished_.store(true, std::memory_order_release);
    }
    // Checked after the play request, so silence wins when both are pending. It leaves finished_
    // unset.
    if (silenceRequested_.exchange(false, std::memory_order_acq_rel))
        playing_ = false;

    if (outputCount() == 0)
        return;
    float* first = static_cast<float*>(jack_port_get_buffer(outputPort(0), frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
        float v = 0.0f;
        if (playing_) {
            v = signal_[position_++];
            // In an 8-frame cycle, a 3-sample signal wraps after frames 2 and 5 when looping;
            // otherwise frames 3 to 7 are zero.
            if (position_ == signal_.size()) {
                position_ = 0;
                if (!loop_) {
                    playing_ = false;
                    finished_.store(true, std::memory_order_release);
                }
            }
        }
        first[i] = v;
    }
    for (int p = 1; p < outputCount(); ++p)
        std::memcpy(jack_port_get_buffer(outputPort(p), frames), first, frames * sizeof(float));
}

} // namespace tvtest
