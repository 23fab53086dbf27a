#pragma once

#include <string>
#include <vector>

// Speech to feed the application's input: a sentence spoken by espeak-ng at
// test time, brought to the wanted rate with sox when espeak's own differs.
// Mono samples in -1..1.
bool makeSpeech(const std::string& folder, const std::string& sentence, int rate, std::vector<float>* samples,
                std::string* error);

// A PCM WAV file of any header layout (read chunk by chunk), 16-bit, mono or
// the first channel of stereo. Samples are value / 32768.
bool readPcm16Wav(const std::string& path, int* rate, std::vector<float>* samples, std::string* error);
