/*
 * Opens RtAudio on exactly one API and finds the dialog's interface slots by label or API number.
 * The constructor translates and checks the INI number and throws before a half-made object can be
 * used; later calls go straight to the RtAudio object it owns. The slot table is static, so
 * pointers returned by the lookups stay valid for the whole run.
 */
#include "AudioInterface.h"

namespace {

class RtAudioInterface : public AudioInterface {
public:
    explicit RtAudioInterface(int apiNumber)
    {
        RtAudio::Api api = RtAudio::UNSPECIFIED;
        // UNSPECIFIED would let RtAudio choose an API itself, so it is refused just like an
        // unknown number.
        if (!AudioApi::toRtAudio(apiNumber, &api) || api == RtAudio::UNSPECIFIED || !AudioApi::isCompiled(apiNumber))
            throw RtAudioError("audio interface not available on this system", RtAudioError::INVALID_USE);
        audio_ = std::make_unique<RtAudio>(api);
        // Listing an interface with no server or card behind it is normal
        // here, not worth RtAudio's warnings on the error stream.
        audio_->showWarnings(false);
        // RtAudio can open a different API without throwing, so what it really opened is compared
        // too.
        if (audio_->getCurrentApi() != api)
            throw RtAudioError("audio interface not available on this system", RtAudioError::INVALID_USE);
    }

    unsigned int deviceCount() override { return audio_->getDeviceCount(); }
    RtAudio::DeviceInfo deviceInfo(unsigned int device) override { return audio_->getDeviceInfo(device); }

private:
    std::unique_ptr<RtAudio> audio_;
};

} // namespace

std::unique_ptr<AudioInterface> openRtAudioInterface(int apiNumber)
{
    return std::make_unique<RtAudioInterface>(apiNumber);
}

const std::array<InterfaceSlot, 2>& platformInterfaces()
{
#ifdef Q_OS_WIN
    static const std::array<InterfaceSlot, 2> table
        = {{{AudioApi::kDirectSound, "Direct Sound", false}, {AudioApi::kAsio, "ASIO", true}}};
#else
    // The order matters to DeviceBrowser, which lists the interfaces and looks for system defaults
    // from the first slot on.
    static const std::array<InterfaceSlot, 2> table
        = {{{AudioApi::kAlsa, "ALSA", false}, {AudioApi::kJack, "JACK", false}}};
#endif
    return table;
}

const InterfaceSlot* interfaceByLabel(const QString& label)
{
    for (const InterfaceSlot& slot : platformInterfaces())
        if (label == QLatin1String(slot.label))
            return &slot;
    return nullptr;
}

const InterfaceSlot* interfaceByApi(int apiNumber)
{
    for (const InterfaceSlot& slot : platformInterfaces())
        if (slot.apiNumber == apiNumber)
            return &slot;
    return nullptr;
}
