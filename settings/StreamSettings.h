#pragma once

#include "AudioEngine.h"
#include "MeasuredRoundTrips.h"

class AppSettings;

// The stream parameters the engine runs with, as the settings store holds
// them: devices, channel counts, rate, buffers and the interface's number.
AudioEngine::StreamConfig streamConfigFrom(const AppSettings& settings);

// The setup the stored devices' measured round trip is filed under: the
// stream's frames per cycle are those the engine opens with for the stored
// rate, buffer size and algorithm.
RoundTripSetup roundTripSetupFrom(const AppSettings& settings);
// The same for the algorithm chosen in the window, which reaches the store
// only when the parameters are saved.
RoundTripSetup roundTripSetupFrom(const AppSettings& settings, PitchAlgorithm algorithm);
