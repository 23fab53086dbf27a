// What the audio thread does in steady state: no allocation and no file call,
// through feedback, recording, playback, volume, bypass and delay changes and
// a stop; and a recording disk that stalls never holds the callback up.
//
// This program replaces the C library's allocator entry points (and so also
// every operator new) and its stdio file calls with counting versions. The
// engine's audio thread is recognised by the plots' tap, which the callback
// calls on every cycle: that thread marks itself there. Everything else in the
// process is counted as usual but not held against the callback.

#include "EngineRig.h"
#include "SampleTap.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"
#include "WavStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

thread_local bool onAudioThread = false;
std::atomic<bool> counting{false};
std::atomic<long> audioAllocations{0};
std::atomic<long> audioFileCalls{0};

inline void noteAllocation()
{
    if (onAudioThread && counting.load(std::memory_order_relaxed))
        audioAllocations.fetch_add(1, std::memory_order_relaxed);
}

inline void noteFileCall()
{
    if (onAudioThread && counting.load(std::memory_order_relaxed))
        audioFileCalls.fetch_add(1, std::memory_order_relaxed);
}

template <class F>
F nextSymbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Looked up before any test runs, so the audio thread never calls dlsym.
struct RealFileCalls {
    FILE* (*fopen)(const char*, const char*) = nextSymbol<decltype(fopen)>("fopen");
    int (*fclose)(FILE*) = nextSymbol<decltype(fclose)>("fclose");
    size_t (*fwrite)(const void*, size_t, size_t, FILE*) = nextSymbol<decltype(fwrite)>("fwrite");
    size_t (*fread)(void*, size_t, size_t, FILE*) = nextSymbol<decltype(fread)>("fread");
    int (*fseek)(FILE*, long, int) = nextSymbol<decltype(fseek)>("fseek");
    int (*fseeko)(FILE*, off_t, int) = nextSymbol<decltype(fseeko)>("fseeko");
    long (*ftell)(FILE*) = nextSymbol<decltype(ftell)>("ftell");
    int (*fflush)(FILE*) = nextSymbol<decltype(fflush)>("fflush");
};
const RealFileCalls& real()
{
    static const RealFileCalls calls;
    return calls;
}
const bool resolvedEarly = (real(), true);

} // namespace

extern "C" {
void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size)
{
    noteAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc(p, size);
}
void free(void* p)
{
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    noteAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

FILE* fopen(const char* path, const char* mode)
{
    noteFileCall();
    return real().fopen(path, mode);
}
int fclose(FILE* f)
{
    noteFileCall();
    return real().fclose(f);
}
size_t fwrite(const void* p, size_t size, size_t n, FILE* f)
{
    noteFileCall();
    return real().fwrite(p, size, n, f);
}
size_t fread(void* p, size_t size, size_t n, FILE* f)
{
    noteFileCall();
    return real().fread(p, size, n, f);
}
int fseek(FILE* f, long offset, int whence)
{
    noteFileCall();
    return real().fseek(f, offset, whence);
}
int fseeko(FILE* f, off_t offset, int whence)
{
    noteFileCall();
    return real().fseeko(f, offset, whence);
}
long ftell(FILE* f)
{
    noteFileCall();
    return real().ftell(f);
}
int fflush(FILE* f)
{
    noteFileCall();
    return real().fflush(f);
}
} // extern "C"

void* operator new(size_t size)
{
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size ? size : 1);
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    free(p);
}

using namespace tvtest;

namespace {

// The plots' intake as the engine sees it; here it marks the thread it is
// called on as the audio thread and counts the cycles that reached it.
class AudioThreadMarker : public SampleTap {
public:
    void pushSamples(int, const float*, float) override
    {
        onAudioThread = true;
        pushes.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<long> pushes{0};
};

class RealTimeSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resolvedEarly);
        folder = makeTempFolder("rt");
        std::string error;
        ASSERT_TRUE(rig.start(&error)) << error;
        rig.engine->setSampleTap(&marker);
        audioAllocations = 0;
        audioFileCalls = 0;
    }
    void TearDown() override
    {
        counting = false;
        removeTree(folder);
    }

    std::string path(const char* name) const { return folder + "/" + name; }

    // Lets the run settle (the first cycles of a stream are the library's),
    // then counts from there on: the parameter changes the window makes, and
    // the stop, until the GUI thread has finished the run.
    void countSteadyStateThroughTheStop(const std::function<void()>& duringRun)
    {
        ASSERT_TRUE(pumpUntil([&] { return marker.pushes.load() > 20; }, 3000));
        counting = true;
        const long before = marker.pushes.load();
        duringRun();
        ASSERT_GT(marker.pushes.load(), before + 20) << "the callback ran while counting";
        rig.engine->requestStop();
        ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
        counting = false;
    }

    void changeParametersWhileRunning()
    {
        rig.engine->setTargetGain(0.2f);
        pumpFor(150);
        rig.engine->setBypass(true);
        rig.effects.setDelay(120.0f);
        pumpFor(150);
        rig.engine->setBypass(false);
        rig.effects.setPitch(-60);
        rig.engine->setTargetGain(1.0f);
        pumpFor(300);
    }

    std::string folder;
    EngineRig rig{{22050, 256, 2, 2}};
    AudioThreadMarker marker;
};

TEST_F(RealTimeSafety, FeedbackWithChangesAndAStopAllocatesNothingAndCallsNoFile)
{
    JackTestPlayer voice(harmonicTone(22050, 140.0, 2.0, 12, 0.5f), true);
    ASSERT_TRUE(voice.open());
    ASSERT_TRUE(rig.engine->startAudio());
    voice.connect(voice.outputPortNames()[0], rig.engineInputs().at(0));
    voice.play();
    countSteadyStateThroughTheStop([&] { changeParametersWhileRunning(); });
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_EQ(audioFileCalls.load(), 0);
}

TEST_F(RealTimeSafety, RecordingAllocatesNothingAndCallsNoFileOnTheAudioThread)
{
    JackTestPlayer voice(harmonicTone(22050, 140.0, 2.0, 12, 0.5f), true);
    ASSERT_TRUE(voice.open());
    ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(path("take.wav"))));
    ASSERT_TRUE(rig.engine->startAudio());
    voice.connect(voice.outputPortNames()[0], rig.engineInputs().at(0));
    voice.play();
    // Past a second, so the header has been refreshed at least once meanwhile.
    countSteadyStateThroughTheStop([&] {
        changeParametersWhileRunning();
        pumpFor(800);
    });
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_EQ(audioFileCalls.load(), 0);
    ParsedWav w = readWav44(path("take.wav"));
    ASSERT_TRUE(w.ok);
    EXPECT_GT(w.dataSize, 22050u * 2);
    EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
}

TEST_F(RealTimeSafety, AStartedRecordingAllocatesNothingOnTheAudioThread)
{
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return marker.pushes.load() > 20; }, 3000));
    counting = true;
    ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(path("later.wav"))));
    ASSERT_TRUE(rig.engine->startRecording());
    countSteadyStateThroughTheStop([&] { pumpFor(1200); });
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_EQ(audioFileCalls.load(), 0);
}

// Takes started and ended inside one run, as a session of several takes
// makes them: the file work stays on the GUI and writer threads.
TEST_F(RealTimeSafety, TakesStoppedAndStartedMidRunAllocateNothingOnTheAudioThread)
{
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return marker.pushes.load() > 20; }, 3000));
    counting = true;
    countSteadyStateThroughTheStop([&] {
        for (const char* take : {"one.wav", "two.wav", "three.wav"}) {
            ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(path(take))));
            ASSERT_TRUE(rig.engine->startRecording());
            pumpFor(400);
            ASSERT_TRUE(rig.engine->stopRecording());
            pumpFor(100);
        }
    });
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_EQ(audioFileCalls.load(), 0);
    for (const char* take : {"one.wav", "two.wav", "three.wav"}) {
        const ParsedWav w = readWav44(path(take));
        ASSERT_TRUE(w.ok) << take;
        EXPECT_EQ((long long)w.dataSize, w.fileSize - 44) << take;
        EXPECT_GT(w.dataSize, 22050u / 2) << take;
    }
}

TEST_F(RealTimeSafety, PlaybackToItsEndAllocatesNothingAndCallsNoFile)
{
    rig.effects.setPassThrough(true);
    ASSERT_TRUE(writeWav16(path("voice.wav"), 22050, 1, harmonicTone(22050, 200.0, 2.0, 8, 0.4f)));
    ASSERT_TRUE(rig.engine->setPlayFile(QString::fromStdString(path("voice.wav"))));
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return marker.pushes.load() > 20; }, 3000));
    counting = true;
    rig.engine->setTargetGain(0.5f);
    // The file ends by itself: the reader finds the end, the callback stops.
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 6000));
    counting = false;
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_EQ(audioFileCalls.load(), 0);
    EXPECT_EQ(rig.engine->playbackUnderruns(), 0);
    ASSERT_FALSE(rig.events->percentages.empty());
    EXPECT_EQ(rig.events->percentages.back(), 0.0f);
}

// A pause and seeks both ways: the callback drops what was read ahead and
// gives silence meanwhile, all without a call of its own.
TEST_F(RealTimeSafety, PausingAndSeekingAPlaybackAllocatesNothingAndCallsNoFile)
{
    rig.effects.setPassThrough(true);
    ASSERT_TRUE(writeWav16(path("voice.wav"), 22050, 1, harmonicTone(22050, 200.0, 4.0, 8, 0.4f)));
    ASSERT_TRUE(rig.engine->setPlayFile(QString::fromStdString(path("voice.wav"))));
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return marker.pushes.load() > 20; }, 3000));
    counting = true;
    rig.engine->setPlaybackPaused(true);
    pumpFor(300);
    rig.engine->setPlaybackPaused(false);
    rig.engine->seekPlayback(1000);
    pumpFor(300);
    rig.engine->seekPlayback(22050 * 3);
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 6000));
    counting = false;
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_EQ(audioFileCalls.load(), 0);
}

// The counters themselves: an allocation and a file call made on a marked
// thread are seen, so a zero above means something.
TEST(RealTimeSafetyCounters, SeeWhatAMarkedThreadDoes)
{
    audioAllocations = 0;
    audioFileCalls = 0;
    counting = true;
    std::thread([] {
        onAudioThread = true;
        delete new int(3);
        std::FILE* f = std::fopen("/dev/null", "wb");
        std::fwrite("x", 1, 1, f);
        std::fclose(f);
    }).join();
    delete new int(4); // this thread is not marked
    counting = false;
    EXPECT_EQ(audioAllocations.load(), 2) << "new, and fopen's own buffer";
    EXPECT_EQ(audioFileCalls.load(), 3);
}

// ---------------------------------------------------------------------------
// A disk that stalls. The recording goes into a named pipe whose reader (the
// "disk") stops reading for a while: the pipe fills, the recorder's writer
// thread blocks in its write, and the recording queue takes the stall.

class SlowDisk {
public:
    explicit SlowDisk(const std::string& pipePath)
    {
        mkfifo(pipePath.c_str(), 0600);
        fd_ = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~SlowDisk()
    {
        finish();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    void startReading()
    {
        reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                if (stalled_.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                const ssize_t n = read(fd_, buffer, sizeof buffer);
                if (n > 0) {
                    bytes_.insert(bytes_.end(), buffer, buffer + n);
                } else if (n == 0 && writerSeen_.load()) {
                    return; // the writer closed the pipe
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                if (n > 0)
                    writerSeen_ = true;
            }
        });
    }
    void stall(bool on) { stalled_ = on; }
    void finish()
    {
        stalled_ = false;
        if (reader_.joinable())
            reader_.join();
    }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> writerSeen_{false};
    std::vector<char> bytes_; // the reader thread's until finish()
};

TEST_F(RealTimeSafety, ASlowDiskNeverHoldsTheCallbackUpAndTheRecordingStaysPlayable)
{
    const std::string pipe = path("slow.wav");
    SlowDisk disk(pipe);
    ASSERT_TRUE(disk.ok());
    disk.startReading();
    // Half a second of queue, so the test's stalls need not be long.
    rig.engine->setRecordingBufferSeconds(0.5);
    ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(pipe)));
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->cycleCount() > 20; }, 3000));

    // A baseline second, then a short stall the queue absorbs whole.
    const auto cyclesPerSecond = 22050.0 / 256.0;
    auto window = [&](int ms, bool stalled) {
        disk.stall(stalled);
        const auto cycles = rig.engine->cycleCount();
        const int xruns = rig.engine->xrunCount();
        pumpFor(ms);
        disk.stall(false);
        return std::make_pair(double(rig.engine->cycleCount() - cycles), rig.engine->xrunCount() - xruns);
    };
    const auto baseline = window(1000, false);
    const auto shortStall = window(300, true);
    pumpFor(300);
    EXPECT_EQ(rig.engine->recordingFramesLost(), 0) << "the queue took a 300 ms stall";
    EXPECT_EQ(rig.events->errors, 0);

    // A stall longer than the queue and the pipe hold: audio is dropped and
    // counted, the loss is reported once, and the run goes on.
    // (The queue holds 0.74 s here, the pipe about 1.5 s.)
    const auto longStall = window(3500, true);
    pumpFor(500);
    EXPECT_GT(rig.engine->recordingFramesLost(), 22050 / 2);
    EXPECT_EQ(rig.events->errorCodes, (std::vector<int>{AudioEngine::RecordFileUnwritable}));
    EXPECT_EQ(rig.events->stops, 0);
    EXPECT_TRUE(rig.engine->isRunning());
    EXPECT_TRUE(rig.engine->isRecording());

    // The callback kept its pace through both stalls.
    EXPECT_GT(shortStall.first, 0.3 * cyclesPerSecond * 0.8);
    EXPECT_GT(longStall.first, 3.5 * cyclesPerSecond * 0.8);
    EXPECT_LE(longStall.second, baseline.second + 2) << "no xruns beyond the baseline's";

    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 5000));
    disk.finish();
    EXPECT_EQ(rig.events->errors, 1) << "the loss was reported once";

    // What reached the "disk" is a WAV file the engine plays: the header's
    // sizes could not be rewritten in a pipe, so it reads to the end.
    const std::string copy = path("copy.wav");
    {
        std::FILE* f = std::fopen(copy.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(disk.bytes().data(), 1, disk.bytes().size(), f);
        std::fclose(f);
    }
    ASSERT_TRUE(rig.engine->setPlayFile(QString::fromStdString(copy)));
    EXPECT_TRUE(rig.engine->checkPlayFile()) << rig.engine->errorCode();
    WavStream reader;
    ASSERT_TRUE(reader.openRead(copy));
    std::vector<float> all(22050);
    long frames = 0;
    for (int got; (got = reader.read(all.data(), int(all.size()))) > 0;)
        frames += got;
    const long heard = long(rig.engine->cycleCount()) * 256;
    EXPECT_NEAR(double(frames + rig.engine->recordingFramesLost()), double(heard), 3 * 256.0)
        << "every cycle's input is either in the file or counted as lost";
}

} // namespace
