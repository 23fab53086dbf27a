#pragma once

#include "StreamFailure.h"

#include <QString>

class AppSettings;
class AudioEngine;

// What the window learns from the stored settings before it is first shown:
// whether the stored devices can be used, and what to tell the user once the
// event loop runs.
struct StartupCheck {
    bool devicesUsable = false;
    QString message;  // empty when there is nothing to say
    StreamFailure deviceFailure;  // why the stored devices did not open (Cause::None: not tested, or they did)
};

// Decides from the store just read (readOk: what read() returned), testing the
// stored devices on the engine when the file was good. Sets or clears the
// store's settingsInvalid and, in every case, hands the stored audio
// configuration to the engine.
//
// GUI thread; the engine must be stopped.
StartupCheck checkStoredSettings(AppSettings& settings, bool readOk, AudioEngine& engine);
