#pragma once

#include "AudioApi.h"
#include "BlockAdapter.h"
#include "ChainLatencyPlan.h"
#include "GainRamp.h"
#include "LatencyReport.h"
#include "Player.h"
#include "Recorder.h"
#include "StreamFailure.h"
#include "StreamSession.h"

#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QTimer>

#include <RtAudio.h>

#include <atomic>
#include <cstdint>
#include <string>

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
// The parts: the stream session (RtAudio), the block adapter (device cycles
// to effect blocks and back), the recorder and the player (each with a file
// thread and a lock-free queue), the gain ramp and the latency report. This
// class chooses the mode, hands the parts to one another and tells the
// window what happened.
//
// Threads:
//   - Every public method is for the GUI thread (the thread the engine lives
//     in), unless its comment says "any thread". Every signal is emitted on
//     the GUI thread.
//   - The audio callback runs on RtAudio's thread and touches nothing but
//     memory: it shares atomics with the GUI thread, pushes to the recorder's
//     queue and takes from the player's. It ends a run by setting a flag and
//     returning 1; a GUI-thread timer (every 10 ms during a run) then closes
//     the files, gives the busy token back and emits runStopped(), and turns
//     the recorder's and the stream's reports into error codes.
//   - The recorder's writer thread and the player's reader thread do the file
//     work; they are started and joined on the GUI thread.
//
// The busy token (one permit) is held by a run from startAudio() until the
// GUI thread has finished the run, and briefly by checkPlayFile() and
// testAudioConfig(), so none of them ever overlap.
class AudioEngine : public QObject {
    Q_OBJECT

public:
    enum State { Stopped = 0, Running = 2 };

    // errorCode() values; the window turns them into messages.
    enum Error {
        NoError = 0,
        RecordNameNotWav = 1,    // record file name is not a WAV name
        PlayFileUnreadable = 2,  // play file cannot be opened or has no usable header
        RecordFileUnwritable = 3,// record file cannot be created, a write failed, or
                                 // the disk kept the recording waiting so long that
                                 // part of it was lost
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
        int apiNumber = AudioApi::platformDefault(); // the INI file's API number; also
                                                     // decides which play-file rates are accepted
        int inputDeviceId = 0;     // "PlayBackDeviceId"
        int inputChannels = 1;     // "PlayBackDeviceChannels"
        int outputDeviceId = 0;    // "RecordDeviceId"
        int outputChannels = 2;    // "RecordDeviceChannels"
        int sampleRate = 22050;    // live runs
        long measuredRoundTripFrames = -1; // the device round trip a loopback measurement found for these devices
                                           // and stream settings; -1: none, the computed one is used
    };

    // The largest slice of a cycle handled at once: a driver that imposes
    // longer cycles is served in slices, so the block stores never overrun.
    static constexpr int kMaxSliceFrames = BlockAdapter::kMaxSlice;

    explicit AudioEngine(QObject* parent = nullptr);
    // Stops a running stream: waits (bounded) for the callback to end the
    // run, so a recording is always completed; then releases the stream.
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Wiring, while no run is active. The engine owns none of them.
    void setEffectProcessor(EffectProcessor* effects) { effects_ = effects; }
    // The plots' intake; null for none. Any time.
    void setSampleTap(SampleTap* tap) { tap_.store(tap, std::memory_order_release); }

    StreamConfig config;

    // --- Runs -------------------------------------------------------------

    // Starts a run in the mode the file names give (see the class comment).
    // On failure: runStopped() first, then errorRaised() when an error
    // code was left. Call only while stopped.
    bool startAudio();
    // Asks the running stream to stop; the next callback cycle ends the run
    // and runStopped() follows on the GUI thread. Any thread.
    void requestStop();
    // Closes and deletes the stream and closes both files. A run still in
    // progress ends here (runStopped() is emitted).
    void releaseAudio();
    // Opens (without starting) a live stream with these parameters to see
    // whether the devices work. False at once while a run is active.
    bool testAudioConfig(int outputDeviceId, int outputChannels, int inputDeviceId, int inputChannels,
                         int sampleRate, int bufferFrames, int numberOfBuffers, int apiNumber);

    // --- Files ------------------------------------------------------------

    // True for names of at least one character followed by ".wav", any case.
    static bool isWavName(const QString& name);
    // Empty: false, nothing changes. WAV name: taken. Otherwise error 7 and
    // errorRaised().
    bool setPlayFile(const QString& name);
    // Empty: false, nothing changes. WAV name: taken. Otherwise error 8 and
    // errorRaised().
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
    // cannot be created the run ends (runStopped(), then errorRaised()
    // with 1 or 3).
    bool startRecording();
    // Ends the recording of a live run and completes its file; the run goes
    // on. False when nothing was recording. A write that had failed is
    // reported as error 3 (errorRaised()), the take being kept.
    bool stopRecording();
    // How much audio the recording queue holds (from the next recording on):
    // the longest disk stall a recording survives without a gap.
    void setRecordingBufferSeconds(double seconds) { recorder_.setBufferSeconds(seconds); }

    // --- Playback control, during a playback run ---------------------------

    // Holds the playback (silence out, nothing skipped) or lets it go on.
    // The stream keeps running. Ignored without a playback run.
    void setPlaybackPaused(bool paused);
    // Goes on from that frame of the play file (clamped to it); what was read
    // ahead from before is never heard after it. Ignored without a playback run.
    void seekPlayback(std::int64_t frame);

    // --- Parameters that may change during a run (any thread) -------------

    void setTargetGain(float gain) { gain_.setTarget(gain); }
    float targetGain() const { return gain_.target(); }
    float currentGain() const { return gain_.current(); }
    // The gain's change per sample while it ramps.
    float gainStep() const { return gain_.step(); }
    static constexpr float rampTimeMs() { return GainRamp::kRampTimeMs; }
    // GUI thread: under compensation the ring follows the shifter's lag,
    // which bypass takes out of the chain.
    void setBypass(bool on);
    bool bypass() const { return bypass_.load(std::memory_order_relaxed); }

    // --- Compensated delay (GUI thread) -----------------------------------

    // On: the effect processor's delay is the delay at the ear; its ring
    // leaves out what the chain adds by itself (the device round trip, the
    // wait for whole blocks, the shifter). Off: the ring delays by (delay -
    // minimum) as it always did. Recomputed at every start and bypass change.
    void setDelayCompensation(bool on);
    bool delayCompensation() const { return compensate_; }
    // The shortest delay at the ear the chain reaches: while a run is active
    // from the stream it opened, otherwise planned from config, the effect
    // processor's algorithm and the bypass.
    double reachableMinimumMs() const;
    ChainLatencyPlan plannedChain() const;
    // Whether the device round trip in the figures is a measured one
    // (config.measuredRoundTripFrames) rather than computed: of the running
    // stream while a run is active, else of the next run.
    bool roundTripMeasured() const;

    // --- What the shell, the plots and the options dialog read (any thread)

    State state() const { return State(state_.load(std::memory_order_acquire)); }
    bool isRunning() const { return state() == Running; }
    int errorCode() const { return errorCode_.load(std::memory_order_relaxed); }
    // Why the last start or device test failed, or why the last run stopped
    // by itself (codes 4 and 5); Cause::None after a start that worked.
    // GUI thread.
    const StreamFailure& lastFailure() const { return failure_; }
    // 0 while a run holds the busy token, 1 otherwise.
    int busyTokensAvailable() const { return busy_.available(); }
    bool isRecording() const { return recording_.load(std::memory_order_acquire); }
    // The rate of the current or last run: the configured rate for live runs,
    // the file's rate for playback (also after checkPlayFile()).
    int activeRate() const { return activeRate_.load(std::memory_order_relaxed); }
    // The effect chain's block size N of the current or last run.
    int blockFrames() const { return blockFrames_.load(std::memory_order_relaxed); }
    // The rate of the current run, or of the coming one: the play file's
    // (as activeRate() holds it since checkPlayFile()) when a play file is
    // set, else the configured live rate.
    int runRate() const { return isWavName(playFileName_) ? activeRate() : config.sampleRate; }
    // Frames per callback cycle the device really runs (JACK imposes its period).
    int streamFrames() const { return streamFrames_.load(std::memory_order_relaxed); }
    // Playback progress, 0.0 .. 1.0 of the play file's bytes; 0.0 when no
    // file plays. playProgressChanged() follows it on the GUI thread.
    float playProgress() const { return progress_.load(std::memory_order_relaxed); }
    // Frames of sound in the play file last opened (by checkPlayFile() or a
    // playback's start); kept after the run ends.
    std::int64_t playFileFrames() const { return playFileFrames_.load(std::memory_order_relaxed); }
    // The frame of the play file being heard; 0 when no file plays. GUI thread.
    std::int64_t playPositionFrames() const { return player_.isOpen() ? player_.positionFrames() : 0; }
    bool isPlaybackPaused() const { return player_.isPaused(); }

    // The delay the listener really hears in the current or last run (see
    // LatencyReport). Follows bypass and delay changes at once.
    long totalLatencyFrames() const;
    double totalLatencyMs() const;
    // The part of totalLatencyFrames() the devices add (RtAudio's report).
    long deviceLatencyFrames() const { return latency_.deviceFrames(); }

    // Cycles of the current or last run in which RtAudio flagged an input
    // overflow or output underflow (an xrun).
    int xrunCount() const { return xruns_.load(std::memory_order_relaxed); }
    // Callback cycles run so far in the current or last run.
    std::uint64_t cycleCount() const { return cycles_.load(std::memory_order_relaxed); }
    // Recorded frames the callback had to drop because the disk fell behind
    // by more than the recording queue holds (current or last recording).
    std::int64_t recordingFramesLost() const { return recorder_.framesLost(); }
    // Frames the current or last recording has put on disk so far.
    std::int64_t recordedFrames() const { return recorder_.framesWritten(); }
    // Blocks played as silence because the play file's reader fell behind.
    int playbackUnderruns() const { return player_.underruns(); }

    // Measures the CPU time of every cycle into log (null: stop measuring).
    // While no run is active.
    void setCycleTimeLog(CycleTimeLog* log) { cycleLog_.store(log, std::memory_order_release); }

signals:
    // A run has ended, or a start failed.
    void runStopped();
    // Playback progress, 0.0 .. 1.0; 0.0 when the play file closes.
    void playProgressChanged(float fraction);
    // errorCode() holds a code for the shell to show.
    void errorRaised();

private:
    // Starts.
    bool startLive();
    bool startPlayback();
    void prepareEffects(int rate, bool fromSilence);
    bool openAndStartStream(bool playFile);
    bool openStream(const StreamSession::Request& request);
    bool startStream();
    void noteStreamGeometry(bool duplex);
    void applyCompensation(bool fromStream);
    void prepareCallback();
    void failureExit();
    void acquireBusyToken();
    void explainOpenFailure(const StreamSession::Request& request);
    void explainLostStream();

    // The callback, top to bottom.
    static int audioCallback(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double streamTime,
                             RtAudioStreamStatus status, void* userData);
    int runCycle(float* out, const float* in, unsigned int frames, RtAudioStreamStatus status);
    void serveCycle(float* out, const float* in, int frames);
    void takeLiveInput(const float* in, int frames, float gain);
    void takeFileInput(int frames, float gain);
    void runBlocks(bool bypassed);
    void giveOutput(float* out, int frames, GainRamp::Cycle& gain);
    void countDownFileTail(int frames);
    void silence(float* out, int frames);
    void endRunInCycle();

    // Finishing a run, on the GUI thread.
    void watchRun();
    bool collectEndedRun();
    bool claimRun();
    bool waitUntilOutsideCycle(int timeoutMs);
    void finishRun(bool announce);
    void abandonRun(int errorCode);
    void reportRecordingTrouble();
    void publishProgress();
    int stallLimitMs() const;

    // Files, GUI thread.
    bool takeWavName(const QString& name, QString& target, Error refusal);
    int openPlayFile();
    void closePlayFile();
    bool openRecordFile();
    void closeRecordFile();
    static std::string filePath(const QString& name);

    // Set up by the shell.
    EffectProcessor* effects_ = nullptr;
    std::atomic<SampleTap*> tap_{nullptr};

    // The parts.
    StreamSession session_;
    BlockAdapter adapter_;
    Recorder recorder_;
    Player player_;
    GainRamp gain_;
    LatencyReport latency_;

    // The run.
    QSemaphore busy_{1};
    std::atomic<int> state_{Stopped};
    std::atomic<int> errorCode_{NoError};
    std::atomic<bool> recording_{false};
    std::atomic<bool> bypass_{false};
    bool compensate_ = false; // GUI thread only
    std::atomic<int> activeRate_{0};
    std::atomic<int> blockFrames_{0};
    std::atomic<int> streamFrames_{0};
    std::atomic<bool> playbackRun_{false};

    // Who ends the run: exactly one of the callback (endRunInCycle, which
    // leaves endedInCycle_ for the GUI thread to collect) and the GUI
    // thread's own paths claims it.
    std::atomic<bool> runActive_{false};
    std::atomic<bool> endedInCycle_{false};
    std::atomic<bool> inCycle_{false};
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<int> xruns_{0};
    std::atomic<CycleTimeLog*> cycleLog_{nullptr};
    std::atomic<float> progress_{0.0f};
    std::atomic<std::int64_t> playFileFrames_{0};

    // GUI thread only.
    QTimer watch_;
    std::uint64_t watchedCycles_ = 0;
    qint64 lastProgressMs_ = 0;
    qint64 runStartedMs_ = 0;
    bool recordWriteFailed_ = false;
    bool recordLossReported_ = false;
    float publishedProgress_ = -1.0f;
    StreamFailure failure_;
    StreamSession::Request lastRequest_{};
    QString playFileName_;
    QString recordFileName_;
    std::int64_t playFileSize_ = 1;
    int playBytesPerFrame_ = 2;

    // Callback working state: written on the GUI thread before the stream
    // starts (prepareCallback), then only by the callback.
    int n_ = 0;
    int fileTail_ = -1; // real samples of an ended play file not yet played; -1 while it plays
    int inputStride_ = 1;
    int outputChannels_ = 2;
    bool playMode_ = false;
};
