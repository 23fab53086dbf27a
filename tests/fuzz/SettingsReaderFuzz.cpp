// Any bytes as Config.ini: the store either refuses the file (defaults, the
// flag set) or hands on values the engine can use; reading never builds a
// typed value. What it accepted it saves and reads back unchanged.

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <cstdint>
#include <tuple>

namespace {

AppSettings::Locations scratchLocations(const char* name)
{
    const QString folder = QString::fromStdString(fuzzsupport::scratchFolder());
    return {folder + QLatin1Char('/') + QLatin1String(name), folder + QStringLiteral("/Documents")};
}

auto valuesOf(const SettingsValues& v)
{
    return std::make_tuple(v.inputDeviceName, v.inputDeviceId, v.inputChannels, v.outputDeviceName,
                           v.outputDeviceId, v.outputChannels, v.sampleRate, v.bufferSize, v.numberOfBuffers,
                           v.apiNumber, v.apiName, v.timePlotVisible, v.spectrumPlotVisible, v.advancedOptionsVisible, v.filePanelVisible, v.delayValue,
                           v.pitchValue, v.volumePercent, v.algorithm, v.autoSave, v.autoStart, v.recentFilePath,
                           v.recordingLimitSeconds);
}

auto fieldsOf(const AppSettings& s)
{
    return std::tuple_cat(valuesOf(s), std::make_tuple(s.firstExecution, s.language, s.iniVersion));
}

// What the engine, the shifters and the options dialog rely on.
void checkUsable(const AppSettings& s)
{
    FUZZ_CHECK(s.sampleRate >= 8000 && s.sampleRate <= 48000);
    FUZZ_CHECK(s.bufferSize == 128 || s.bufferSize == 256 || s.bufferSize == 512 || s.bufferSize == 1024);
    FUZZ_CHECK(s.numberOfBuffers >= 2 && s.numberOfBuffers <= 8 && s.bufferSize * s.numberOfBuffers <= 4096);
    FUZZ_CHECK(s.inputChannels >= 1 && s.inputChannels <= 2);
    FUZZ_CHECK(s.outputChannels >= 1 && s.outputChannels <= 2);
    FUZZ_CHECK(s.inputDeviceId >= 0 && s.outputDeviceId >= 0);
    FUZZ_CHECK(!AppSettings::apiNameFor(s.apiNumber).isEmpty() && s.apiName == AppSettings::apiNameFor(s.apiNumber));
    FUZZ_CHECK(s.delayValue >= 40 && s.delayValue <= 200);
    FUZZ_CHECK(s.pitchValue >= -100 && s.pitchValue <= 100);
    FUZZ_CHECK(s.volumePercent >= 0 && s.volumePercent <= 100);
    FUZZ_CHECK(s.algorithm == PitchAlgorithm::TimeDomain || s.algorithm == PitchAlgorithm::FrequencyDomain);
    FUZZ_CHECK(s.recordingLimitSeconds >= 5 && s.recordingLimitSeconds <= kLongestRecordingSeconds);
    FUZZ_CHECK(s.language == 0 || s.language == 31 || s.language == 91);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static AppSettings store(scratchLocations("Config.ini"));
    static AppSettings reread(scratchLocations("Config.ini"));
    const QString path = store.iniFileName();
    fuzzsupport::writeFile(QFile::encodeName(path).toStdString(), data, size);

    // The parser on its own, as every section and key name is looked up.
    const IniFile file(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    (void)file.value(QStringLiteral("AudioIO"), QStringLiteral("SampleRate"));

    const bool accepted = store.read();
    checkUsable(store);
    if (store.settingsInvalid)
        FUZZ_CHECK(valuesOf(store) == valuesOf(store.defaults()));
    FUZZ_CHECK(AppSettings::storedLanguage(path) == store.language);
    // Saving costs a temporary folder and an atomic replace, a hundred times
    // the read: one accepted file in eight (chosen by its bytes, so a run
    // can be repeated) is also saved and read back.
    if (!accepted || qHash(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size))) % 8 != 0)
        return 0;

    FUZZ_CHECK(store.write());
    FUZZ_CHECK(reread.read());
    FUZZ_CHECK(fieldsOf(reread) == fieldsOf(store));
    FUZZ_CHECK(reread.measuredRoundTrips == store.measuredRoundTrips);
    return 0;
}
