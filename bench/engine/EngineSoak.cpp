// A long session of live feedback with a recording, on a JACK dummy server at
// 44100 Hz with 128-frame periods: does anything drift, grow or fall behind
// over an hour? Not a test: it takes as long as a therapy session.
//
//   engine_soak_bench [minutes]        (default 60; TV_SOAK_MINUTES too)
//
// The engine runs the time-domain shifter (pitch +100, 200 ms delay, volume
// 0.8) fed a looping voiced tone and records its input to a WAV file in the
// temporary folder for the whole time. A plain pass-through client of ours
// runs beside it on the same server all along, as the yardstick. Every minute
// a line goes to stderr; at the end, a summary on stdout:
//   minutes, cycles                    how long the engine ran
//   engine cycles: median / p99.99 / max us, cycles over 25 % of the period
//   passthrough: max us, cycles over 25 % of the period
//   server xruns                       xruns JACK reported during the run
//                                      (JACK tells every client of each one,
//                                      so they are the run's, not a client's)
//   engine flagged                     cycles RtAudio flagged as xruns
//   rss start / end / max kB           resident memory after the first
//                                      minute's warm-up, at the end, highest
//   recorded frames, frames run, lost  the file against the run: equal
//                                      within one block when nothing is lost
// The process exits 1 when the engine did not start or stopped by itself.

#include "CycleTimeLog.h"
#include "EngineBench.h"
#include "JackPassThrough.h"
#include "WavStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace enginebench;

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A CycleTimeLog's times above a threshold: a cycle that would have risked
// an xrun on a loaded machine.
long cyclesOver(const std::vector<std::uint64_t>& ns, double micros)
{
    return long(std::count_if(ns.begin(), ns.end(), [micros](std::uint64_t v) { return v / 1000.0 > micros; }));
}

void pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

long framesIn(const std::string& path)
{
    WavStream reader;
    if (!reader.openRead(path))
        return -1;
    std::vector<float> buffer(44100);
    long frames = 0;
    for (int got; (got = reader.read(buffer.data(), int(buffer.size()))) > 0;)
        frames += got;
    return frames;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double minutes = 60;
    if (const char* env = std::getenv("TV_SOAK_MINUTES"))
        minutes = std::atof(env);
    if (argc > 1)
        minutes = std::atof(argv[1]);
    if (minutes <= 0)
        minutes = 60;

    std::string error;
    if (!server().start(&error)) {
        std::fprintf(stderr, "no JACK server: %s\n", error.c_str());
        return 1;
    }
    const std::size_t expectedCycles = std::size_t(minutes * 60 * kRate / kPeriod);
    CycleTimeLog log(expectedCycles + expectedCycles / 10 + 1000);
    EffectProcessor effects;
    AudioEngine engine;
    setUpEngine(engine, effects, PitchAlgorithm::TimeDomain);

    tvtest::JackTestPlayer voice = makeVoice();
    tvtest::JackPassThrough yardstick(2);
    if (!voice.open(&error) || !yardstick.open(&error) || !yardstick.connectToSystem(&error)
        || !voice.connect(voice.outputPortNames()[0], yardstick.inputPortNames()[0], &error)) {
        std::fprintf(stderr, "test clients: %s\n", error.c_str());
        return 1;
    }
    voice.play();

    const QString take = QDir::temp().filePath(QStringLiteral("tv-engine-soak-%1.wav").arg(getpid()));
    engine.setRecordFile(take);
    engine.setCycleTimeLog(&log);
    if (!engine.startAudio()) {
        std::fprintf(stderr, "the engine did not start (code %d)\n", engine.errorCode());
        return 1;
    }
    connectVoiceToEngine(voice);
    const int xrunsAtStart = voice.xrunCount();

    // A minute (a tenth of a short run) to settle before memory is first read.
    const qint64 total = qint64(minutes * 60000);
    const qint64 warmUp = std::min<qint64>(60000, total / 10);
    pump(int(warmUp));
    const long rssStart = residentKb();
    long rssMax = rssStart;
    const qint64 rest = total - warmUp;
    const qint64 tick = std::min<qint64>(60000, std::max<qint64>(rest / 10, 1000));
    QElapsedTimer clock;
    clock.start();
    bool stoppedByItself = false;
    while (clock.elapsed() < rest) {
        pump(int(std::min(tick, rest - clock.elapsed())));
        rssMax = std::max(rssMax, residentKb());
        if (!engine.isRunning()) {
            stoppedByItself = true;
            break;
        }
        std::fprintf(stderr, "%5.1f min: cycles %llu, xruns %ld, flagged %d, rss %ld kB, lost %lld\n",
                     (clock.elapsed() + warmUp) / 60000.0, (unsigned long long)engine.cycleCount(),
                     long(voice.xrunCount() - xrunsAtStart), engine.xrunCount(), residentKb(),
                     (long long)engine.recordingFramesLost());
    }
    const long rssEnd = residentKb();
    engine.requestStop();
    pump(500);
    const std::uint64_t cycles = engine.cycleCount();
    const int frames = engine.streamFrames();
    const long xruns = voice.xrunCount() - xrunsAtStart;
    const std::int64_t lost = engine.recordingFramesLost();
    engine.setCycleTimeLog(nullptr);
    yardstick.close();
    voice.close();

    const std::string takePath = QFile::encodeName(take).toStdString();
    const long recorded = framesIn(takePath);
    QFile::remove(take);
    auto ns = log.cycles();
    const CycleStats stats = CycleStats::of(ns);
    const double quarter = periodMicros() / 4;

    std::printf("minutes                %.1f\n", minutes);
    std::printf("cycles                 %llu (%d frames each)\n", (unsigned long long)cycles, frames);
    std::printf("engine cycle us        median %.1f  p99.99 %.1f  max %.1f\n", stats.median, stats.p9999, stats.max);
    std::printf("engine cycles > 25%%    %ld\n", cyclesOver(ns, quarter));
    std::printf("passthrough max us     %.1f\n", yardstick.worstCycleNanos() / 1000.0);
    std::printf("server xruns           %ld\n", xruns);
    std::printf("engine flagged         %d\n", engine.xrunCount());
    std::printf("rss kB                 start %ld  end %ld  max %ld\n", rssStart, rssEnd, rssMax);
    std::printf("recorded frames        %ld\n", recorded);
    std::printf("frames run             %llu\n", (unsigned long long)(cycles * std::uint64_t(frames)));
    std::printf("frames lost            %lld\n", (long long)lost);
    std::printf("difference             %lld (a block is %d)\n",
                (long long)(cycles * std::uint64_t(frames)) - (long long)recorded - (long long)lost,
                engine.blockFrames());
    server().stop();
    return stoppedByItself ? 1 : 0;
}
