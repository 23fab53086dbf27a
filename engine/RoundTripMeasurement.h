#pragma once

#include "LoopbackAnalysis.h"
#include "StreamSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <vector>

// Measures the devices' round trip with a loopback in place: opens a duplex
// stream of its own, plays a quiet sweep three times on every output
// channel while recording channel 0 of the input, and finds each sweep in
// the recording by cross-correlation (LoopbackAnalysis).
//
// The figure is the number of frames from a sample written to the output
// buffer in the callback to its arrival in the callback's input buffer:
// what the devices add (converters, drivers, the interface's buffers), not
// the effect chain.
//
// Threads:
//   start, cancel, the readers, and finished() - the GUI thread. The
//   analysis runs on the GUI thread once the stream is closed (a few
//   milliseconds).
//   The callback runs on the audio library's thread and touches only the
//   recording buffer (allocated by start) and atomics.
// Only one stream may run in the process at a time: the engine must be
// stopped and have released its stream while a measurement runs.
class RoundTripMeasurement : public QObject {
    Q_OBJECT

public:
    struct Result {
        enum class Outcome {
            Measured,
            NoSignal,
            TooNoisy,
            Clipped,
            NotRepeatable,
            StreamFailed // the devices could not be opened, or stopped delivering
        };
        Outcome outcome = Outcome::StreamFailed;
        long roundTripFrames = -1;    // Measured only
        int sampleRate = 0;
        unsigned int framesPerCycle = 0; // what the stream really ran
        int xruns = 0;                   // cycles the library flagged during the run
        qint64 elapsedMs = 0;            // from start() to finished()
        std::vector<LoopbackAnalysis::Echo> echoes;
    };

    // The schedule, in seconds: silence first (a stream's first cycles may
    // be irregular), then three sweeps, each followed by room for the
    // longest round trip looked for.
    static constexpr double kLeadSeconds = 0.3;
    static constexpr double kProbeSeconds = 0.25;
    static constexpr double kLongestRoundTripSeconds = 0.5;
    static constexpr double kGapSeconds = 0.05;
    static constexpr int kTries = 3;
    // About -20 dBFS: clear on a cable, never loud in headphones.
    static constexpr float kProbePeak = 0.1f;

    explicit RoundTripMeasurement(QObject* parent = nullptr);
    ~RoundTripMeasurement() override;

    // Opens and starts the stream (output and input devices as requested,
    // inputChannels >= 1). False, with the result StreamFailed and no
    // finished(), when it cannot; true: finished() follows.
    bool start(const StreamSession::Request& request);
    // Stops a running measurement without a result (no finished()).
    void cancel();
    bool isRunning() const { return running_; }
    const Result& result() const { return result_; }

signals:
    void finished();

private:
    static int callback(void* outputBuffer, void* inputBuffer, unsigned int frames, double streamTime,
                        RtAudioStreamStatus status, void* userData);
    void runCycle(float* out, const float* in, int frames, bool xrun);
    void watch();
    void finish(bool streamFailed);
    void analyse();

    StreamSession session_;
    QTimer watch_;
    QElapsedTimer clock_;
    Result result_;
    bool running_ = false; // GUI thread

    // Set by start() before the stream runs; read-only for the callback.
    std::vector<float> probe_;
    std::vector<float> recording_; // written by the callback only
    std::vector<std::int64_t> probeStarts_;
    std::int64_t recordingFrames_ = 0;
    int outputChannels_ = 2;
    int inputChannels_ = 1;
    int maxLagFrames_ = 0;

    // GUI thread: how far the callback had got when last looked at, and when.
    std::int64_t framesSeen_ = 0;
    qint64 lastProgressMs_ = 0;

    std::int64_t framesRun_ = 0; // callback only
    std::atomic<std::int64_t> framesRecorded_{0};
    std::atomic<int> xruns_{0};
};
