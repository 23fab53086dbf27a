#pragma once
// Shared by the plot tests: the application object, event pumping, the two
// panels the plots live in, and WAV files to give the engine a play rate.

#include "AudioEngine.h"
#include "LivePlots.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace plotstest {

// One QApplication per test program (offscreen platform from CTest).
void ensureApplication();

// Runs the event loop until done() holds or timeoutMs pass; returns done().
bool pumpUntil(const std::function<bool()>& done, int timeoutMs);
void pumpFor(int ms);

// A window holding two frames the size of the main window's timePlotBox and
// specPlotBox (489 x 130), shown.
struct PlotPanels {
    PlotPanels();
    std::unique_ptr<QWidget> window;
    QFrame* time = nullptr;
    QFrame* spectrum = nullptr;
};

// A mono 16-bit PCM file of `frames` silent samples at `rate`.
bool writeSilentWav(const QString& path, int rate, int frames);

// A sine of the given amplitude whose period is a whole number of samples,
// `periods` periods long, so it loops without a seam.
std::vector<float> loopableSine(int periodSamples, int periods, float amplitude);

// The engine's stream as the plots ask about it, the way the window wires it.
inline StreamFacts factsOf(AudioEngine& engine)
{
    return StreamFacts{[&engine] { return engine.isRunning(); }, [&engine] { return engine.runRate(); }};
}

} // namespace plotstest
