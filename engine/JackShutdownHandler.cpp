#include "JackShutdownHandler.h"

#include <RtAudio.h>

#ifdef TV_HAVE_JACK
#include <jack/jack.h>
#endif

namespace {

#ifdef TV_HAVE_JACK

constexpr bool sameText(const char* a, const char* b)
{
    return *a == *b && (*a == '\0' || sameText(a + 1, b + 1));
}

// The JACK client sits behind two protected members. A member pointer
// formed inside a derived class may be applied to any object of the base,
// which reaches them without touching the library.
struct RtAudioInsides : RtAudio {
    static constexpr auto api = &RtAudioInsides::rtapi_;
};
struct RtApiInsides : RtApi {
    static constexpr auto stream = &RtApiInsides::stream_;
};

// RtAudio 5.2's JACK stream handle begins with the client pointer.
jack_client_t* clientOf(RtAudio& audio)
{
    if constexpr (!sameText(RTAUDIO_VERSION, "5.2.0"))
        return nullptr;
    if (audio.getCurrentApi() != RtAudio::UNIX_JACK || !audio.isStreamOpen())
        return nullptr;
    RtApi* api = audio.*RtAudioInsides::api;
    void* handle = (api->*RtApiInsides::stream).apiHandle;
    return handle ? *static_cast<jack_client_t**>(handle) : nullptr;
}

// JACK's notification or process thread; only an atomic store.
void onInfoShutdown(jack_status_t, const char*, void* failed)
{
    static_cast<std::atomic<bool>*>(failed)->store(true, std::memory_order_release);
}

void onShutdown(void* failed)
{
    onInfoShutdown(jack_status_t(0), nullptr, failed);
}

#endif

} // namespace

bool takeJackShutdownNotice(RtAudio& audio, std::atomic<bool>& failed)
{
#ifdef TV_HAVE_JACK
    jack_client_t* client = clientOf(audio);
    if (!client)
        return false;
    // JACK prefers the informed handler and may give the notice twice (from
    // the notification thread and from a process thread that lost the
    // server); the plain handler, RtAudio's until now, is replaced as well.
    jack_on_info_shutdown(client, &onInfoShutdown, &failed);
    jack_on_shutdown(client, &onShutdown, &failed);
    return true;
#else
    (void)audio;
    (void)failed;
    return false;
#endif
}
