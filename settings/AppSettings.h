#pragma once

#include "MeasuredRoundTrips.h"
#include "PitchAlgorithm.h"

#include <QString>
#include <QtGlobal>

class IniFile;
class QSettings;

// The identity of one chosen audio device. The API number is the one stored in
// the INI file (see AppSettings::apiNameFor), not RtAudio 5's enum value.
struct AudioDeviceRef {
    int apiNumber = 0;
    int deviceNumber = 0;
    QString name;
    int channels = 0;
};

// Every value that survives between runs and that resetToDefaults() restores.
// Plain data: the main window, the options dialog and the engine read and
// assign these members directly.
struct SettingsValues {
    // [AudioIO]. The key names do not follow their direction: the "PlayBack"
    // keys hold the INPUT (capture) device and the "Record" keys the OUTPUT
    // device. Stored files and the engine's stream set-up depend on it.
    QString inputDeviceName;
    int inputDeviceId = 0;
    int inputChannels = 1;
    QString outputDeviceName;
    int outputDeviceId = 0;
    int outputChannels = 2;
    int sampleRate = 22050;
    int bufferSize = 512;
    int numberOfBuffers = 3;
    int apiNumber = 0;  // shared by both directions; set it through AppSettings::setApiNumber
    QString apiName;    // name of apiNumber; not stored in the file

    // [GUI]
    bool timePlotVisible = false;
    bool spectrumPlotVisible = false;
    bool advancedOptionsVisible = false;
    bool filePanelVisible = false;

    // [Settings]
    int delayValue = 40;     // ms
    int pitchValue = 0;      // -100 .. 100
    int volumePercent = 50;    // 0 .. 100 (the key is spelled so in the file)
    PitchAlgorithm algorithm = PitchAlgorithm::TimeDomain;  // the file keeps 0 or 1
    bool autoSave = true;
    bool autoStart = false;
    QString recentFilePath;
    int recordingLimitSeconds = 30; // s, kShortestRecordingSeconds .. kLongestRecordingSeconds
    // The delay control means the delay at the ear: the ring delay is the
    // setting less what the devices, block wait and shifter already add.
    // New users get it; a file from before the key existed keeps the old
    // meaning (the ring delay alone) until the user changes it.
    bool compensatedDelay = true;
};

// Persisted with the values above, but not restored by resetToDefaults():
// they describe the installation and the user, not a therapy set-up.
struct ValuesKeptOnReset {
    bool firstExecution = true;  // no device has been confirmed yet
    // The interface language the user chose ([GUI] language): 31 English,
    // 91 Portuguese, 0 when none was chosen yet (files written before the
    // choice existed) or the stored value is not one of the two. It is not
    // one of the checked values: a bad entry only means "not chosen", and a
    // file whose other values fail their checks keeps the user's language.
    int language = 0;
    // The client whose parameters the window uses ([GUI] practiceClient, an
    // id of the practice database); 0: none, the parameters above are used.
    // Like the language, not a checked value.
    qint64 practiceClientId = 0;
    int iniVersion = 0;          // written back as read; nothing depends on it
};

// Everything the settings file holds but the loopback measurements.
struct StoredValues : SettingsValues, ValuesKeptOnReset {};

// The number the settings file keeps for a pitch algorithm: 0 time domain,
// 1 frequency domain. The practice database keeps the same numbers.
int algorithmNumber(PitchAlgorithm algorithm);

// The recording time a user may choose: a whole therapy session fits.
constexpr int kShortestRecordingSeconds = 5;
constexpr int kLongestRecordingSeconds = 2 * 60 * 60;

// The name of the folder new recordings go to, under the documents folder,
// whatever the interface language.
constexpr const char* kRecordingsFolderName = "Gravações Tonvera Pro";

// The settings store: loads, checks, resets and saves the INI file, and works
// out the folder that new recordings go to.
//
// GUI thread only; there is no lock. The engine keeps copies of the stream
// parameters and never reads the store from its audio callback.
class AppSettings : public StoredValues {
public:
    // Where the store keeps its file and finds the user's documents.
    struct Locations {
        QString iniFile;          // full path of Config.ini
        QString documentsFolder;  // empty: fall back to the home folder
    };

    // The user's own locations: "<config>/Quillon Research/Tonvera Pro/Config.ini"
    // and the documents folder of the desktop.
    static Locations standardLocations();

    AppSettings();
    explicit AppSettings(const Locations& locations);
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Loads every key (missing keys take their defaults) and checks the
    // values. A value out of range (or text where a number belongs, or a
    // value in one of QSettings' typed "@Name(...)" forms) resets
    // everything to the defaults and returns false; a file with broken
    // syntax, or one that cannot be read, returns false and keeps what was
    // read from it when that passes the checks.
    bool read();
    // Replaces the file's whole content with the current values; false (and
    // writeFailed set) when the file could not be saved.
    bool write();
    // Restores the defaults of every SettingsValues member; firstExecution,
    // iniVersion, settingsInvalid and writeFailed are left alone.
    void resetToDefaults();
    // Stores n as the API number in every case; true and the matching name
    // when n is in the API table, false (name unchanged) otherwise.
    bool setApiNumber(int n);

    void setInputDeviceName(const QString& name) { inputDeviceName = name; }
    void setOutputDeviceName(const QString& name) { outputDeviceName = name; }
    void setRecentFilePath(const QString& path) { recentFilePath = path; }
    // The recordings folder, with native separators; created by the constructor.
    QString recordingsFolder() const { return recordingsFolder_; }
    QString iniFileName() const;

    AudioDeviceRef inputDevice() const;
    AudioDeviceRef outputDevice() const;

    const SettingsValues& defaults() const { return defaults_; }

    // The API table of the INI file: 0 "UNSPECIFIED", 1 "LINUX_ALSA",
    // 2 "LINUX_OSS", 3 "UNIX_JACK", 4 "MACOSX_CORE", 5 "WINDOWS_ASIO",
    // 6 "WINDOWS_DS", 7 "RTAUDIO_DUMMY". Empty for numbers outside it.
    static QString apiNameFor(int n);
    // The API a fresh installation uses: DirectSound (6) on Windows, ALSA (1) elsewhere.
    static int platformDefaultApiNumber();
    // The language stored in that settings file, read without building a
    // store (which would create the recordings folder under a name in the
    // wrong language); 0 when the file, the key or a valid value is missing.
    static int storedLanguage(const QString& iniFile);

    // The stored devices and stream settings, as a loopback measurement
    // is filed under, for a stream running the given frames per cycle
    // (roundTripSetupFrom in StreamSettings works them out).
    RoundTripSetup roundTripSetup(int streamFramesPerCycle) const;

    // Persisted, but not restored by resetToDefaults(): firstExecution,
    // language and iniVersion (ValuesKeptOnReset), and the loopback
    // measurements, [RoundTrip], read whatever the other sections hold (an
    // unreadable entry is dropped alone).
    MeasuredRoundTrips measuredRoundTrips;

    // Not persisted.
    bool settingsInvalid = false;  // the stored settings are unusable
    bool writeFailed = false;      // the last write() failed

private:
    static StoredValues makeDefaults();
    static QString makeRecordingsFolder(const QString& documentsFolder);
    bool readValues(const IniFile& file);
    bool valuesInRange();
    void writeValues(QSettings& ini) const;

    QString iniFile_;
    const StoredValues defaults_;
    QString recordingsFolder_;
};
