// Takes one picture of the main window on a real X server (run under
// xvfb-run): live feedback running on a private JACK dummy server with a
// voiced test tone at the input, every panel open. The picture is kept in the
// build folder (artifacts/main-window.png) for a reviewer; nothing compares it.
#include "AppTestSupport.h"
#include "ApplicationLoop.h"
#include "AudioEngine.h"
#include "LivePlots.h"
#include "JackTestPlayer.h"
#include "JackTestServer.h"
#include "MainWindow.h"
#include "SignalAnalysis.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <cstdio>

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "main-window screenshot: %s\n", what);
    return 1;
}

} // namespace

int main()
{
    apptest::ensureApplication();
    applyApplicationStyle();

    tvtest::JackTestServer::Options options;
    options.rate = 22050;
    options.period = 512;
    tvtest::JackTestServer server(options);
    std::string error;
    if (!server.start(&error))
        return fail(error.c_str());

    apptest::WindowUnderTest ui;
    ui.folder.writeJackDevices(22050, 512, [](AppSettings& s) {
        s.autoStart = true;
        s.filePanelVisible = true;
        s.timePlotVisible = true;
        s.spectrumPlotVisible = true;
        s.delayValue = 80;
        s.pitchValue = 30;
        s.volumePercent = 70;
    });
    MainWindow& window = ui.open();
    if (!apptest::waitFor([&] { return window.mode() == Feedback; }))
        return fail("feedback did not start");

    // A steady voice-like tone into the engine's input, so the plots have something to show.
    tvtest::JackTestPlayer voice(tvtest::harmonicTone(22050, 140.0, 2.0, 12, 0.6f), true, 1, "tv-voice");
    if (!voice.open(&error))
        return fail(error.c_str());
    int connected = 0;
    for (const std::string& port : voice.findPorts(".*", JackPortIsInput)) {
        std::printf("input port %s\n", port.c_str());
        if (port.find("inport") != std::string::npos && voice.connect(voice.outputPortNames().front(), port))
            ++connected;
    }
    if (connected == 0)
        return fail("the engine's input port was not found");
    voice.play();

    QSignalSpy redrawn(&window.plots(), &LivePlots::plotsRedrawn);
    apptest::waitFor([&] { return redrawn.count() >= 10; }, 5000);
    apptest::waitFor([] { return false; }, 300);

    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window.winId());
    voice.close();
    window.stopRun();
    apptest::waitFor([&] { return !window.engine().isRunning(); });

    if (shot.isNull())
        return fail("nothing grabbed");
    QDir().mkpath(QStringLiteral(TV_ARTIFACT_DIR));
    const QString file = QStringLiteral(TV_ARTIFACT_DIR "/main-window.png");
    if (!shot.save(file))
        return fail("could not save the picture");
    std::printf("saved %s (%dx%d)\n", qPrintable(file), shot.width(), shot.height());
    return 0;
}
