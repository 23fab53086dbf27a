/*
 * Turns a failed or lost stream into a StreamFailure. Both entry points copy the attempt's facts
 * with base(), let look() ask a temporary RtAudio object about the devices, and choose the cause
 * from its answer. A rate counts as refused only when a device that answered does not list it; a
 * device that did not answer raises no objection. The object is gone when look() returns, so
 * nothing stays open.
 */
#include "StreamDiagnosis.h"

#include "AudioApi.h"

#include <RtAudio.h>

#include <algorithm>
#include <memory>

namespace {

// What the interface says now about the devices an attempt used.
struct InterfaceView {
    bool reachable = false; // the interface answered and lists devices
    int outputRate = 0; // a rate the output device runs at (its preferred one); 0 unknown
    bool outputTakesRate = true;
    bool inputTakesRate = true;
};

bool takesRate(const RtAudio::DeviceInfo& info, int rate)
{
    return std::find(info.sampleRates.begin(), info.sampleRates.end(), unsigned(rate)) != info.sampleRates.end();
}

int preferredRate(const RtAudio::DeviceInfo& info)
{
    // The preferred rate wins; without one the first listed rate stands in, and 0 means the device
    // listed none.
    if (info.preferredSampleRate > 0)
        return int(info.preferredSampleRate);
    return info.sampleRates.empty() ? 0 : int(info.sampleRates.front());
}

// Whether a device number names a device that answered, and what it offers.
bool probe(RtAudio& audio, int deviceId, unsigned int count, RtAudio::DeviceInfo* info)
{
    if (deviceId < 0 || unsigned(deviceId) >= count)
        return false;
    *info = audio.getDeviceInfo(unsigned(deviceId));
    return info->probed && !info->sampleRates.empty();
}

InterfaceView look(const StreamDiagnosis::Attempt& a)
{
    InterfaceView view;
    RtAudio::Api api;
    // An interface number that is unknown or not compiled in gives the default view: unreachable,
    // no rate known, no objection.
    if (!AudioApi::toRtAudio(a.apiNumber, &api) || !AudioApi::isCompiled(a.apiNumber))
        return view;
    try {
        RtAudio audio(api);
        audio.showWarnings(false);
        const unsigned int count = audio.getDeviceCount();
        view.reachable = count > 0;
        RtAudio::DeviceInfo info;
        if (probe(audio, a.outputDeviceId, count, &info)) {
            view.outputRate = preferredRate(info);
            view.outputTakesRate = takesRate(info, a.sampleRate);
        }
        // info is reused for the input, so the output's answers are taken from it first.
        if (a.inputDeviceId >= 0 && probe(audio, a.inputDeviceId, count, &info))
            view.inputTakesRate = takesRate(info, a.sampleRate);
    } catch (const RtAudioError&) {
        view.reachable = false;
    }
    return view;
}

StreamFailure base(const StreamDiagnosis::Attempt& a)
{
    StreamFailure f;
    f.jack = a.apiNumber == AudioApi::kJack;
    f.playback = a.playback;
    f.requestedRate = a.sampleRate;
    f.libraryText = a.libraryText;
    return f;
}

} // namespace

namespace StreamDiagnosis {

StreamFailure explainOpenFailure(const Attempt& attempt)
{
    StreamFailure f = base(attempt);
    const InterfaceView view = look(attempt);
    f.deviceRate = view.outputRate;
    // Reachability comes first: when the interface lists no devices, the rate flags still hold
    // their defaults and say nothing.
    if (f.jack && !view.reachable)
        f.cause = StreamFailure::Cause::ServerNotRunning;
    else if (!view.outputTakesRate || !view.inputTakesRate)
        f.cause = StreamFailure::Cause::RateRefused;
    else
        f.cause = StreamFailure::Cause::Other;
    return f;
}

StreamFailure explainLostStream(const Attempt& attempt)
{
    StreamFailure f = base(attempt);
    f.duringRun = true;
    const InterfaceView view = look(attempt);
    f.deviceRate = view.outputRate;
    // The rate flags play no part here, since the stream had already run.
    f.cause = f.jack && !view.reachable ? StreamFailure::Cause::ServerNotRunning : StreamFailure::Cause::StreamLost;
    return f;
}

} // namespace StreamDiagnosis
