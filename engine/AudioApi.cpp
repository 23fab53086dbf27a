/*
 * Translates between stored interface numbers and RtAudio's enum, and answers what an interface
 * can do. The two switches mirror each other, so a new interface needs a case in both.
 * isCompiled() builds on toRtAudio(), while the playback check works on the stored number and the
 * shared rate list.
 */
#include "AudioApi.h"

#include <algorithm>
#include <vector>

namespace AudioApi {

bool toRtAudio(int fileNumber, RtAudio::Api* api)
{
    switch (fileNumber) {
    case kUnspecified: *api = RtAudio::UNSPECIFIED; return true;
    case kAlsa: *api = RtAudio::LINUX_ALSA; return true;
    case kOss: *api = RtAudio::LINUX_OSS; return true;
    case kJack: *api = RtAudio::UNIX_JACK; return true;
    case kCoreAudio: *api = RtAudio::MACOSX_CORE; return true;
    case kAsio: *api = RtAudio::WINDOWS_ASIO; return true;
    case kDirectSound: *api = RtAudio::WINDOWS_DS; return true;
    case kDummy: *api = RtAudio::RTAUDIO_DUMMY; return true;
    // *api is left unwritten here, so callers must test the result before reading it.
    default: return false;
    }
}

int fromRtAudio(RtAudio::Api api)
{
    switch (api) {
    case RtAudio::UNSPECIFIED: return kUnspecified;
    case RtAudio::LINUX_ALSA: return kAlsa;
    case RtAudio::LINUX_OSS: return kOss;
    case RtAudio::UNIX_JACK: return kJack;
    case RtAudio::MACOSX_CORE: return kCoreAudio;
    case RtAudio::WINDOWS_ASIO: return kAsio;
    case RtAudio::WINDOWS_DS: return kDirectSound;
    case RtAudio::RTAUDIO_DUMMY: return kDummy;
    default: return -1;
    }
}

bool isCompiled(int fileNumber)
{
    RtAudio::Api api;
    if (!toRtAudio(fileNumber, &api))
        return false;
    // UNSPECIFIED asks RtAudio to choose and is no backend of its own, so it is answered before
    // the compiled list is searched.
    if (api == RtAudio::UNSPECIFIED)
        return true;
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    for (RtAudio::Api a : compiled)
        if (a == api)
            return true;
    return false;
}

int platformDefault()
{
#ifdef _WIN32
    return kDirectSound;
#else
    return kAlsa;
#endif
}

const std::vector<unsigned int>& supportedRates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<unsigned int> rates = {11025, 22050, 32000, 44100, 48000};
    return rates;
}

bool acceptsPlaybackRate(int fileNumber, int rate)
{
    switch (fileNumber) {
    case kAsio:
        return rate == 44100 || rate == 48000;
    case kDirectSound:
    case kAlsa:
    case kJack:
    case kCoreAudio:
        // A negative rate turns into a huge unsigned value, matches nothing and is refused.
        return std::find(supportedRates().begin(), supportedRates().end(), unsigned(rate)) != supportedRates().end();
    // Unspecified, OSS and dummy land here, even when isCompiled() accepts them.
    default:
        return false;
    }
}

} // namespace AudioApi
