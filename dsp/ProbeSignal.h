#pragma once

#include <vector>

// The test signal a loopback measurement plays: a logarithmic sweep from
// 300 Hz to 6 kHz (or 0.4 x the rate when lower), the band a headset's
// speaker and a microphone both pass, with 10 ms raised-cosine ends so it
// starts and stops without a click. A sweep's autocorrelation has one sharp
// peak, and its energy is spread over the whole length, so it stays quiet.
//
// Plain function, any thread.
std::vector<float> makeProbeSweep(int sampleRate, double seconds, float peak);
