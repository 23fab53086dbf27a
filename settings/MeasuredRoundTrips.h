#pragma once

#include <QHash>
#include <QString>

class IniFile;
class QSettings;

// What a loopback measurement depends on: the two devices (by interface and
// name, since device numbers move when devices come and go) and the stream
// settings that decide the devices' buffering. The frames per cycle are the
// stream's, not the buffer size asked for: the engine opens its stream with
// at least one whole block of the chain, which depends on the algorithm and
// the rate (ChainLatencyPlan::streamFrames).
struct RoundTripSetup {
    QString apiName;      // AppSettings::apiNameFor
    QString inputDevice;  // "PlayBackDeviceName"
    QString outputDevice; // "RecordDeviceName"
    int sampleRate = 0;
    int framesPerCycle = 0;
    int numberOfBuffers = 0;
};

// The device round trips loopback measurements found, one per setup, kept in
// the settings file's [RoundTrip] section: one key per setup, e.g.
//   UNIX_JACK|system|system|22050|512|3=1061
// (interface|input|output|rate|stream frames per cycle|number of buffers).
// Since the key holds the stream's frames per cycle, a change of algorithm,
// rate or buffer size that changes the cycle finds no figure, and the
// computed latency stands in until the new setup is measured; one that
// leaves the cycle alone (a buffer smaller than the chain's block) keeps it.
// An entry that does not read as a plausible figure is left out (that setup
// falls back to the computed latency); it never spoils the rest of the file.
//
// Plain value type, GUI thread (it lives in the settings store).
class MeasuredRoundTrips {
public:
    static constexpr const char* kSection = "RoundTrip";
    // Two seconds at the highest rate: far beyond any working device.
    static constexpr long kLongestFrames = 96000;

    // The key of a setup; '|', '%', '/' and '\' in device names are
    // written as %7C, %25, %2F and %5C so every key stays one key.
    static QString keyFor(const RoundTripSetup& setup);

    // The measured frames for the setup, -1 when there is none.
    long frames(const RoundTripSetup& setup) const;
    // frames: 1 .. kLongestFrames; anything else is ignored (false).
    bool remember(const RoundTripSetup& setup, long frames);
    // True when there was a figure to forget.
    bool forget(const RoundTripSetup& setup);
    int count() const { return entries_.size(); }
    bool operator==(const MeasuredRoundTrips& other) const { return entries_ == other.entries_; }

    // Replaces the figures with the file's; returns how many entries were
    // left out as unreadable (a value that is not a plausible figure, or a
    // key not of the form keyFor makes).
    int readFrom(const IniFile& file);
    void writeTo(QSettings& settings) const;

private:
    QHash<QString, long> entries_;
};
