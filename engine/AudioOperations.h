#pragma once

#include "AudioApi.h"
#include "GainRamp.h"
#include "WavHeaderRefresher.h"
#include "WavStream.h"

#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QTimer>

#include <RtAudio.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppSettings;
class CycleTimeLog;
class EffectProcessor;
class SampleTap;

// The audio engine: runs at most one RtAudio stream at a time and serves it
// from one real-time callback. A run is one of
//   - live feedback: duplex; channel 0 of the input goes through the effect
//     chain (delay, pitch shift, bypass) and the gain to every output channel;
//   - live feedback with recording: the same, and the raw input is written
//     to a mono 16-bit WAV file;
//   - file playback: output only; a WAV file goes through the chain (the
//     shell sets pass-through) and the gain to every output channel.
// The mode follows from the two file names when startAudio() is called.
//
// Threads:
//   - Every public method is for the GUI thread (the thread the engine lives
//     in), unless its comment says "any thread".
//   - The audio callback runs on RtAudio's thread. It shares with the GUI
//     thread only atomics (state, gain, bypass, recording, counters) and the
//     objects the busy token hands over whole (files, accumulators).
//   - audioStop() and percentageChanged() are emitted on the callback thread
//     when a run ends or a file is read during a run: connect them with the
//     automatic connection type so they arrive queued on the GUI thread.
//
// The busy token (one permit) is held by a run from startAudio() until the
// run's stop path, and briefly by checkPlayFile() and testAudioConfig(), so
// none of them ever overlap.
class AudioOperations : public QObject {
    Q_OBJECT

public:
    enum State { Stopped = 0, Running = 2 };

    // errorCode() values; the window turns them into messages.
    enum Error {
        NoError = 0,
        RecordNameNotWav = 1,    // record file name is not a WAV name
        PlayFileUnreadable = 2,  // play file cannot be opened or has no usable header
        RecordFileUnwritable = 3,// record file cannot be created
        StreamOpenFailed = 4,    // the device or interface cannot be opened (also: the
                                 // interface is not available in this build)
        StreamStartFailed = 5,   // the stream did not start, or died during the run
        PlayNameNotWav = 7,      // play file name is not a WAV name
        SaveNameNotWav = 8,      // setRecordFile got a name that is not a WAV name
        EffectBlockInvalid = 9,  // the effect chain has no usable block size
        PlayRateUnsupported = 10 // the play file's rate is not accepted by the interface
    };

    // The stream parameters, written by the shell (from the settings store or
    // the options dialog) while no run is active. GUI thread only.
    struct StreamConfig {
        int bufferSize = 512;      // requested frames per buffer (128, 256, 512, 1024)
        int numberOfBuffers = 3;   // 2 .. 8
        int apiNumber = AudioApi::platformDefault(); // the INI file's API number
        int inputDeviceId = 0;     // "PlayBackDeviceId"
        int inputChannels = 1;     // "PlayBackDeviceChannels"
        int outputDeviceId = 0;    // "RecordDeviceId"
        int outputChannels = 2;    // "RecordDeviceChannels"
        int sampleRate = 22050;    // live runs
    };

    static constexpr int kAccumulatorSize = 4096;
    // The largest slice of a cycle handled at once: a driver that imposes
    // longer cycles is served in slices, so the accumulators never overrun.
    static constexpr int kMaxSliceFrames = 1024;

    explicit AudioOperations(QObject* parent = nullptr);
    // Stops a running stream: waits (bounded) for the callback's stop path,
    // so a recording is always completed; then releases the stream.
    ~AudioOperations() override;
    AudioOperations(const AudioOperations&) = delete;
    AudioOperations& operator=(const AudioOperations&) = delete;

    // Wiring, while no run is active. The engine owns none of them.
    void setEffectProcessor(EffectProcessor* effects) { effects_ = effects; }
    // The plots' intake; null for none. Any time.
    void setSampleTap(SampleTap* tap) { tap_.store(tap, std::memory_order_release); }
    // The store whose API number decides which play-file rates are accepted.
    void setSettings(AppSettings* settings) { settings_ = settings; }

    StreamConfig config;
    // Copies the devices and stream parameters of the store into config.
    void applySettings(const AppSettings& settings);

    // --- Runs -------------------------------------------------------------

    // Starts a run in the mode the file names give (see the class comment).
    // On failure: audioStop() first, then throwErrorSignal() when an error
    // code was left. Call only while stopped.
    bool startAudio();
    // Asks the running stream to stop; the next callback cycle does it and
    // emits audioStop(). Any thread.
    void requestStop();
    // Closes and deletes the stream and closes both files. A run still in
    // progress ends here (audioStop() is emitted).
    void releaseAudio();
    // Opens (without starting) a live stream with these parameters to see
    // whether the devices work. False at once while a run is active.
    bool testAudioConfig(int outputDeviceId, int outputChannels, int inputDeviceId, int inputChannels,
                         int sampleRate, int bufferFrames, int numberOfBuffers, int apiNumber);

    // --- Files ------------------------------------------------------------

    // True for names of at least one character followed by ".wav", any case.
    static bool isWavName(const QString& name);
    // Empty: false, nothing changes. WAV name: taken. Otherwise error 7 and
    // throwErrorSignal().
    bool setPlayFile(const QString& name);
    // Empty: false, nothing changes. WAV name: taken. Otherwise error 8 and
    // throwErrorSignal().
    bool setRecordFile(const QString& name);
    void clearPlayFile() { playFileName_.clear(); }
    void clearRecordFile() { recordFileName_.clear(); }
    QString playFileName() const { return playFileName_; }
    QString recordFileName() const { return recordFileName_; }
    // Opens the play file once to validate it; on success activeRate() holds
    // its rate. On failure errorCode() holds 7, 2 or 10 and no signal is sent.
    bool checkPlayFile();
    // Starts writing the record file during a live run. False without any
    // effect when no live run is active or it already records. When the file
    // cannot be created the run ends (audioStop(), then throwErrorSignal()
    // with 1 or 3).
    bool startRecording();

    // --- Parameters that may change during a run (any thread) -------------

    void setTargetGain(float gain) { gain_.setTarget(gain); }
    float targetGain() const { return gain_.target(); }
    float currentGain() const { return gain_.current(); }
    float gainStep() const { return gain_.step(); }
    static constexpr float rampTimeMs() { return GainRamp::rampTimeMs; }
    void setBypass(bool on) { bypass_.store(on, std::memory_order_relaxed); }
    bool bypass() const { return bypass_.load(std::memory_order_relaxed); }

    // --- What the shell, the plots and the options dialog read (any thread)

    State state() const { return State(state_.load(std::memory_order_acquire)); }
    bool isRunning() const { return state() == Running; }
    int errorCode() const { return errorCode_.load(std::memory_order_relaxed); }
    // 0 while a run holds the busy token, 1 otherwise.
    int busyTokensAvailable() const { return busy_.available(); }
    bool isRecording() const { return recording_.load(std::memory_order_acquire); }
    // The rate of the current or last run: the configured rate for live runs,
    // the file's rate for playback (also after checkPlayFile()).
    int activeRate() const { return activeRate_.load(std::memory_order_relaxed); }
    // The effect chain's block size N of the current or last run.
    int blockFrames() const { return blockFrames_.load(std::memory_order_relaxed); }
    // Frames per callback cycle the device really runs (JACK imposes its period).
    int streamFrames() const { return streamFrames_.load(std::memory_order_relaxed); }

    // The delay the listener really hears in the current or last run, from
    // the voice reaching the input device to its leaving the output device:
    // the devices' own latency (as the interface reports it, or frames per
    // buffer x number of buffers), one more cycle on JACK duplex streams
    // (RtAudio hands the callback the previous cycle's input), the wait for a
    // whole block, the shifter's latency (none under bypass) and the ring
    // delay. Follows bypass and delay changes at once.
    long totalLatencyFrames() const;
    double totalLatencyMs() const;
    // The part of totalLatencyFrames() the devices add (RtAudio's report).
    long deviceLatencyFrames() const { return deviceLatency_.load(std::memory_order_relaxed); }

    // Cycles of the current or last run in which RtAudio flagged an input
    // overflow or output underflow (an xrun).
    int xrunCount() const { return xruns_.load(std::memory_order_relaxed); }
    // Callback cycles run so far in the current or last run.
    std::uint64_t cycleCount() const { return cycles_.load(std::memory_order_relaxed); }

    // Measures the CPU time of every cycle into log (null: stop measuring).
    // While no run is active.
    void setCycleTimeLog(CycleTimeLog* log) { cycleLog_.store(log, std::memory_order_release); }

    // The callback registered with every stream; userData is the engine.
    // Besides RtAudio's cycles it has two entries of the engine's own, both
    // with null buffers: nFrames 0 prepares a run (set-up call), nFrames
    // 0xFFFFFFFF sets the state to stopped (reset call). Returns 1 to stop.
    static int audioCallback(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double streamTime,
                             RtAudioStreamStatus status, void* userData);

signals:
    // A run has ended (stop path), or a start failed.
    void audioStop();
    // Playback progress, 0.0 .. 1.0; 0.0 when the play file closes.
    void percentageChanged(float fraction);
    // errorCode() holds a code for the shell to show.
    void throwErrorSignal();

private:
    struct StreamRequest {
        int outputDeviceId, outputChannels;
        int inputDeviceId, inputChannels; // inputChannels 0: output only
        int sampleRate;
        unsigned int bufferFrames;
        int numberOfBuffers;
        int apiNumber;
    };

    // Starts.
    bool startLive();
    bool startPlayback();
    void prepareEffects(int rate);
    bool openAndStartStream(bool playFile);
    bool openStream(const StreamRequest& request, unsigned int* framesGranted);
    bool startStream();
    void noteStreamGeometry(unsigned int framesGranted, bool duplex);
    void failureExit();
    void acquireBusyToken();

    // Callback entries (see audioCallback).
    void setUpCall();
    void resetCall();
    int runCycle(float* out, const float* in, unsigned int frames, RtAudioStreamStatus status);
    bool takeInputLive(const float* in, int frames, float gain);
    void takeInputFromFile(int frames, float gain);
    void countDownFileTail(int frames);
    void runBlocks();
    void giveOutput(float* out, int frames, float gain);
    void silence(float* out, int frames);
    void stopPath();
    void reportLostRecording();

    // Ending a run from the GUI thread when the callback cannot.
    bool claimRun();
    bool waitUntilOutsideCycle(int timeoutMs);
    void finishRunHere(bool announce);
    void abandonRun(int errorCode);
    void watchRun();
    int stallLimitMs() const;

    // File layer. Open/close on the GUI thread or in the stop path;
    // transfers on the callback thread.
    int readPlayFile(float* buffer, int frames);
    int writeRecordFile(const float* buffer, int frames);
    int openPlayFile();
    int closePlayFile();
    int openRecordFile();
    int closeRecordFile();
    void closeRecordingOwnedByRun();
    int playbackApiNumber() const;
    static std::string filePath(const QString& name);

    static void onRtAudioError(RtAudioError::Type type, const std::string& text);

    // Set up by the shell.
    EffectProcessor* effects_ = nullptr;
    std::atomic<SampleTap*> tap_{nullptr};
    AppSettings* settings_ = nullptr;

    // The run.
    std::unique_ptr<RtAudio> audio_;
    QSemaphore busy_{1};
    std::atomic<int> state_{Stopped};
    std::atomic<int> errorCode_{NoError};
    std::atomic<bool> recording_{false};
    std::atomic<bool> bypass_{false};
    GainRamp gain_;
    std::atomic<int> activeRate_{0};
    std::atomic<int> blockFrames_{0};
    std::atomic<int> streamFrames_{0};
    std::atomic<long> deviceLatency_{0};
    std::atomic<long> interfaceExtraLatency_{0};
    std::atomic<bool> playbackRun_{false};

    // Who ends the run: exactly one of the stop path (callback thread) and
    // the GUI thread's rescue paths claims it.
    std::atomic<bool> runActive_{false};
    std::atomic<bool> inCycle_{false};
    std::atomic<bool> streamFailed_{false};
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<int> xruns_{0};
    std::atomic<CycleTimeLog*> cycleLog_{nullptr};
    QTimer watchdog_;
    std::uint64_t watchedCycles_ = 0;
    qint64 lastProgressMs_ = 0;
    qint64 runStartedMs_ = 0;

    // Files.
    QString playFileName_;
    QString recordFileName_;
    std::string recordPath_;
    WavStream playStream_;
    WavStream recordStream_;
    WavHeaderRefresher headerRefresher_;
    std::atomic<bool> reopenPlay_{true};
    std::atomic<bool> reopenRecord_{true};
    std::atomic<bool> playClosed_{true};
    std::atomic<bool> recordClosed_{true};
    std::atomic<bool> recordWriteFailed_{false};
    std::int64_t bytesConsumed_ = 0;
    std::int64_t fileSize_ = 1;
    int playBytesPerFrame_ = 2;

    // Callback working state: written by the set-up call on the GUI thread
    // before the stream starts, then only by the callback.
    int n_ = 0;
    int inCount_ = 0;
    int outCount_ = 0;
    int fileTail_ = -1;      // real samples of an ended play file not yet played; -1 while it plays
    int inputStride_ = 1;
    int outputChannels_ = 2;
    bool playMode_ = false;
    std::vector<float> inAccum_;
    std::vector<float> outAccum_;
};
