#pragma once

// The feedback a client practises with. The same numbers the INI file's
// [Settings] section stores, so choosing "no client" and choosing a client
// feed the window the same way.
struct ClientParameters {
    int delayMs = 40;            // 40 .. 200
    int pitchPercent = 0;        // -100 .. 100
    int volumePercent = 50;      // 0 .. 100
    int algorithm = 0;           // as the INI stores it: 0 time domain, 1 frequency domain
    bool compensatedDelay = true;

    bool operator==(const ClientParameters& other) const
    {
        return delayMs == other.delayMs && pitchPercent == other.pitchPercent
            && volumePercent == other.volumePercent && algorithm == other.algorithm
            && compensatedDelay == other.compensatedDelay;
    }
    bool operator!=(const ClientParameters& other) const { return !(*this == other); }
};
