#pragma once

#include "AudioOperations.h"

class AppSettings;

// The stream parameters the engine runs with, as the settings store holds
// them: devices, channel counts, rate, buffers and the interface's number.
AudioOperations::StreamConfig streamConfigFrom(const AppSettings& settings);
