#pragma once

#include <cstdint>
#include <string>
#include <vector>

// WAV files for the tests, written and parsed here byte by byte, so the
// engine's own reader and writer are checked against an independent reading.

// Writes 16-bit PCM: frames of `channels` interleaved samples; floats are
// scaled by 32767 and rounded.
bool writeWav16(const std::string& path, int sampleRate, int channels, const std::vector<float>& interleaved);

struct ParsedWav {
    bool ok = false;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    std::uint32_t byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    long long fileSize = 0;
    std::vector<std::int16_t> samples; // everything after the 44-byte header
};

// Parses the canonical 44-byte header the engine writes.
ParsedWav readWav44(const std::string& path);

// The samples as floats (value / 32767).
std::vector<float> toFloats(const std::vector<std::int16_t>& samples);

// A fresh empty folder under /tmp for one test.
std::string makeTempFolder(const std::string& tag);
void removeTree(const std::string& path);
