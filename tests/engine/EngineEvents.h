#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <functional>
#include <string>
#include <vector>

class AudioEngine;

// The Qt application the engine's queued signals need; made once per test
// program, on the main thread.
QCoreApplication* testApplication();

// Runs the event loop until done() holds or timeoutMs pass; returns done().
bool pumpUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for ms.
void pumpFor(int ms);

// Records what the engine tells the window, the way the window hears it:
// receivers live on the GUI thread, so signals from the callback thread
// arrive queued. Keeps the order of runStopped() and errorRaised().
class EngineEvents : public QObject {
public:
    explicit EngineEvents(AudioEngine* engine);

    int stops = 0;
    int errors = 0;
    std::vector<int> errorCodes;         // errorCode() when each error signal arrived
    std::vector<std::string> order;      // "stop" / "error", as they arrived
    std::vector<float> percentages;      // every playProgressChanged value
    bool everyStopOnGuiThread = true;

    void clear();
};
