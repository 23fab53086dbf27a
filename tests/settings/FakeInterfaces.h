/*
 * Builds fake audio interfaces out of plain device lists. The helper functions fill in Device
 * records, a Tables map files them under API numbers, and factory() turns that map into a callable
 * that makes a new Interface for the number asked for. The Interface answers from its own copy of
 * the list and reports errors by throwing RtAudioError.
 */
#pragma once

#include "AudioInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Device tables for interfaces this machine does not have: each API number
// gets the devices listed for it, and an API without a table cannot be opened.
namespace fake {

struct Device {
    RtAudio::DeviceInfo info;
    bool failsToDescribe = false;  // getDeviceInfo throws for it
};

inline Device device(const std::string& name, unsigned int in, unsigned int out, unsigned int duplex,
                     std::vector<unsigned int> rates = {22050, 44100}, bool defaultIn = false,
                     bool defaultOut = false, RtAudioFormat formats = RTAUDIO_SINT16 | RTAUDIO_FLOAT32)
{
    Device d;
    d.info.probed = true;
    d.info.name = name;
    d.info.inputChannels = in;
    d.info.outputChannels = out;
    d.info.duplexChannels = duplex;
    d.info.sampleRates = std::move(rates);
    d.info.isDefaultInput = defaultIn;
    d.info.isDefaultOutput = defaultOut;
    d.info.nativeFormats = formats;
    return d;
}

inline Device unprobed(const std::string& name)
{
    // The channel counts stay filled in, so only the probed flag tells this device from a usable
    // one.
    Device d = device(name, 2, 2, 2);
    d.info.probed = false;
    return d;
}

inline Device failing(const std::string& name)
{
    // The name matters even here, because deviceInfo() puts it into the error text.
    Device d = device(name, 2, 2, 0);
    d.failsToDescribe = true;
    return d;
}

class Interface : public AudioInterface {
public:
    explicit Interface(std::vector<Device> devices) : devices_(std::move(devices)) {}
    unsigned int deviceCount() override { return static_cast<unsigned int>(devices_.size()); }
    RtAudio::DeviceInfo deviceInfo(unsigned int n) override
    {
        if (n >= devices_.size())
            throw RtAudioError("device ID is invalid!", RtAudioError::INVALID_USE);
        if (devices_[n].failsToDescribe)
            throw RtAudioError("error probing device " + devices_[n].info.name, RtAudioError::DRIVER_ERROR);
        return devices_[n].info;
    }

private:
    std::vector<Device> devices_;
};

using Tables = std::map<int, std::vector<Device>>;

inline AudioInterfaceFactory factory(Tables tables)
{
    // Captured by value, so the factory stays usable after the caller's tables are gone, and
    // interfaces made from it share no state.
    return [tables](int api) -> std::unique_ptr<AudioInterface> {
        const auto it = tables.find(api);
        if (it == tables.end())
            throw RtAudioError("no such interface", RtAudioError::INVALID_USE);
        return std::make_unique<Interface>(it->second);
    };
}

} // namespace fake
