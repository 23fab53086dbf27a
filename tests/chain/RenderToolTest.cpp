// Drives the real tonvera-render binary: exit status, stdout, stderr and the
// files it leaves behind are what its users and their scripts rely on.

#include "ChainTestFiles.h"
#include "WavStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <ostream>
#include <random>
#include <set>
#include <sstream>

// POSIX has programs declare environ themselves. posix_spawn below gets it, so the renderer runs
// with the test's own environment.
extern char** environ;

using namespace chaintest;

namespace {

// The exit code starts at -1, which finish() also gives for a process that never started or was
// killed by a signal. None of the expected statuses (0, 2 and 130) can match it by accident.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readText(const std::string& path)
{
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

// The renderer running with its output streams captured in files outside
// the folder the test inspects, so that folder holds only what the renderer
// made there.
class RenderProcess {
public:
    // Starts the renderer at once and returns without waiting, so a test can watch its folder or
    // send signals meanwhile. finish() then waits for the end and collects the results.
    explicit RenderProcess(const std::vector<std::string>& args)
    {
        // One capture folder serves every run of this test program. The counter gives each run its
        // own pair of names, such as stdout0.txt and stderr0.txt, so a later run cannot overwrite
        // what an earlier one has yet to read.
        static TempDir captures;
        static int counter = 0;
        const std::string tag = std::to_string(counter++);
        outPath_ = captures.file("stdout" + tag + ".txt");
        errPath_ = captures.file("stderr" + tag + ".txt");

        std::vector<std::string> argv = {TV_RENDER_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        // These pointers lead into the strings of argv, so they are taken only after the last
        // insert, which may move the strings, and argv has to stay alive and unchanged until
        // posix_spawn returns.
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        // The argument array handed to a new program must end with a null pointer.
        cargv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The files are opened as descriptors 1 and 2 in the child alone; the test's own stdout
        // and stderr stay as they are.
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn reports failure through its return value and may leave the pid unspecified,
        // so pid_ goes back to 0, which started() and finish() take to mean that there is no
        // process.
        if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    bool started() const { return pid_ > 0; }
    // Call it only while started() holds: kill() with pid 0 would signal the whole process group,
    // the test program included.
    void signal(int number) const { ::kill(pid_, number); }

    // Reads the capture files only after waitpid, when the renderer has finished writing them.
    // pid_ is cleared once the process is reaped, so a second call returns the default result
    // instead of waiting for a pid that is gone.
    RunResult finish()
    {
        RunResult result;
        if (pid_ <= 0)
            return result;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        // A renderer killed by SIGINT or SIGTERM gives -1 here, not 130. The signal tests
        // therefore pass only if the renderer itself exits with that status.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readText(outPath_);
        result.err = readText(errPath_);
        return result;
    }

private:
    pid_t pid_ = 0;
    std::string outPath_;
    std::string errPath_;
};

// The temporary RenderProcess lives until the end of the full expression, so it outlasts the wait
// inside finish().
RunResult runRender(const std::vector<std::string>& args) { return RenderProcess(args).finish(); }

// Splits the line at white space and each word at its first '='. "rate=22050 block=512" gives rate
// and block; a word without '=' is dropped, and a repeated key keeps its last value.
std::map<std::string, std::string> summaryFields(const std::string& line)
{
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos)
            fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

// Lists the names directly in the folder, subfolders included but not what they hold. A set makes
// two listings comparable, since directory_iterator promises no order.
std::set<std::string> listFolder(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A stereo 16-bit file whose left channel is `left` and right channel loud noise.
Bytes stereoWav(const std::vector<int>& left, std::uint32_t rate)
{
    // Being loud, the right channel would upset the sample-by-sample comparison in the bypass test
    // if the render mixed it in or took it for the left one.
    const std::vector<int> right = uniformNoise<int>(left.size(), 30000, 99);
    std::vector<int> interleaved;
    for (std::size_t i = 0; i < left.size(); ++i) {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    WavLayout layout;
    layout.channels = 2;
    layout.rate = rate;
    return makeWav(layout, pcm16(interleaved));
}

// Holds 4000 frames whatever the channel count, hence 4000 * channels values. The tag changes only
// the header: the samples stay 16-bit integers even when it is 3, which is enough for a file meant
// to be refused by its tag.
Bytes monoWav(std::uint32_t rate, unsigned tag = 1, unsigned channels = 1)
{
    WavLayout layout;
    layout.rate = rate;
    layout.formatTag = tag;
    layout.channels = channels;
    return makeWav(layout, pcm16(uniformNoise<int>(4000 * channels, 8000, 5)));
}

// Reads to the end of a rendered file and checks on the way that it is 16-bit mono. The rate goes
// to the caller, who knows which one to expect.
std::vector<float> readMono(const std::string& path, int* rate)
{
    WavStream wav;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns a vector.
    EXPECT_TRUE(wav.openRead(path));
    *rate = wav.readFormat().sampleRate;
    EXPECT_EQ(wav.readFormat().channels, 1);
    EXPECT_EQ(wav.readFormat().bitsPerSample, 16);
    std::vector<float> all, block(4096);
    int got;
    // Only the frames actually read are appended; WavStream fills the rest of a short block with
    // zeros, which would otherwise lengthen the sound.
    while ((got = wav.read(block.data(), 4096)) > 0)
        all.insert(all.end(), block.begin(), block.begin() + got);
    return all;
}

// ------------------------------------------------------------------ errors

struct ErrorCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique there and hold only letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;  // "IN" is the valid input, "DIR/" the test folder
    const char* message;            // part of the one line on stderr
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside the type.
// Failures then show the case name instead of a dump of bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RenderErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each row runs against the same full folder, so it can name any file in it. A refusal must give
// status 2, an empty stdout and exactly one line on stderr, and leave names and contents as they
// were.
TEST_P(RenderErrors, ExitTwoWithOneLineAndNothingLeftBehind)
{
    TempDir dir;
    const std::string input = dir.file("voice.wav");
    writeBytes(input, monoWav(22050));
    writeBytes(dir.file("text.wav"), Bytes(300, 'x'));
    writeBytes(dir.file("float.wav"), monoWav(22050, 3));
    // A tag of 0xFFFE puts the real format in the extension, here sub-format 3. The message must
    // give both numbers, the tag in decimal as 65534.
    WavLayout extensibleFloat;
    extensibleFloat.formatTag = 0xFFFE;
    extensibleFloat.bits = 32;
    extensibleFloat.fmtExtension = extensibleFmt(32, 3);
    writeBytes(dir.file("xfloat.wav"), makeWav(extensibleFloat, Bytes(64, 0)));
    writeBytes(dir.file("surround.wav"), monoWav(22050, 1, 6));
    writeBytes(dir.file("slow.wav"), monoWav(7000));
    writeBytes(dir.file("fast.wav"), monoWav(96000));
    writeBytes(dir.file("notes.txt"), Bytes(100, 'n'));
    // Stands for an output that exists already. The delay rows name it as their output, so a
    // renderer that opened the output before checking its options would damage these 64 bytes.
    writeBytes(dir.file("keep.wav"), Bytes(64, 'k'));
    std::filesystem::create_directory(dir.path() / "sub");
    // Nobody writes to this FIFO, so a renderer that simply opened it would block, and the test
    // would hang in finish().
    ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0644), 0);
    // Taken after the last input is in place, so any difference found later was made by the
    // renderer.
    const std::set<std::string> before = listFolder(dir.path());
    const Bytes inputBytes = readBytes(input);

    std::vector<std::string> args;
    // Turns the placeholders into real paths: "DIR/sub/../voice.wav" loses its first four
    // characters and goes through dir.file(). Whatever is neither "IN" nor starts with "DIR/"
    // passes unchanged.
    for (const std::string& a : GetParam().args) {
        if (a == "IN")
            args.push_back(input);
        else if (a.rfind("DIR/", 0) == 0)
            args.push_back(dir.file(a.substr(4)));
        else
            args.push_back(a);
    }
    const RunResult r = runRender(args);

    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // This compares names only, so the contents of the input and of keep.wav are checked
    // separately below.
    EXPECT_EQ(listFolder(dir.path()), before);
    EXPECT_EQ(readBytes(input), inputBytes);
    EXPECT_EQ(readBytes(dir.file("keep.wav")), Bytes(64, 'k'));
}

// The numeric rows sit one step outside the limits: 39 and 201 for the delay, -101 for the pitch,
// 101 for the volume. The two delay rows also cover both spellings, "--delay 39" and
// "--delay=201". In value_missing the option comes last, so there is nothing left to serve as its
// value.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderErrors,
    ::testing::Values(
        ErrorCase{"no_files", {}, "expected an input file and an output file"},
        ErrorCase{"one_file", {"IN"}, "expected an input file and an output file"},
        ErrorCase{"three_files", {"IN", "DIR/a.wav", "DIR/b.wav"}, "expected an input file"},
        ErrorCase{"delay_below", {"--delay", "39", "IN", "DIR/keep.wav"}, "--delay must be"},
        ErrorCase{"delay_above", {"--delay=201", "IN", "DIR/keep.wav"}, "--delay must be"},
        ErrorCase{"delay_not_a_number", {"--delay", "50ms", "IN", "DIR/out.wav"}, "--delay must be"},
        ErrorCase{"pitch_below", {"--pitch", "-101", "IN", "DIR/out.wav"}, "--pitch must be"},
        ErrorCase{"volume_above", {"--volume", "101", "IN", "DIR/out.wav"}, "--volume must be"},
        ErrorCase{"unknown_algorithm", {"--algorithm", "psola", "IN", "DIR/out.wav"}, "--algorithm must be"},
        ErrorCase{"odd_buffer_size", {"--buffer-size", "300", "IN", "DIR/out.wav"}, "--buffer-size must be"},
        ErrorCase{"unknown_option", {"--speed", "2", "IN", "DIR/out.wav"}, "unknown option --speed"},
        ErrorCase{"value_missing", {"IN", "DIR/out.wav", "--pitch"}, "--pitch needs a value"},
        ErrorCase{"missing_input", {"DIR/absent.wav", "DIR/out.wav"}, "does not exist"},
        ErrorCase{"input_is_folder", {"DIR/sub", "DIR/out.wav"}, "is a folder"},
        ErrorCase{"input_is_a_fifo", {"DIR/pipe.wav", "DIR/out.wav"}, "is not a regular file"},
        ErrorCase{"input_not_wav_content", {"DIR/text.wav", "DIR/out.wav"}, "is not a WAV file"},
        ErrorCase{"input_not_wav_name", {"DIR/notes.txt", "DIR/out.wav"}, "is not a WAV file"},
        ErrorCase{"float_input", {"DIR/float.wav", "DIR/out.wav"}, "format tag 3"},
        ErrorCase{"extensible_float_input", {"DIR/xfloat.wav", "DIR/out.wav"}, "format tag 65534 with sub-format 3"},
        ErrorCase{"six_channels", {"DIR/surround.wav", "DIR/out.wav"}, "6 channels"},
        ErrorCase{"rate_too_low", {"DIR/slow.wav", "DIR/out.wav"}, "7000 Hz"},
        ErrorCase{"rate_too_high", {"DIR/fast.wav", "DIR/out.wav"}, "96000 Hz"},
        ErrorCase{"output_is_input", {"IN", "IN"}, "names the input file"},
        ErrorCase{"output_is_input_by_another_path", {"IN", "DIR/sub/../voice.wav"}, "names the input file"},
        ErrorCase{"output_is_folder", {"IN", "DIR/sub"}, "is a folder"},
        ErrorCase{"output_folder_missing", {"IN", "DIR/none/out.wav"}, "cannot write output"},
        ErrorCase{"output_under_a_file", {"IN", "DIR/keep.wav/out.wav"}, "cannot write output"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Ctrl-C or SIGTERM while rendering: status 130, one line, and neither the
// temporary file nor an output is left. A second signal ends the run at once.
class RenderInterrupted : public ::testing::TestWithParam<int> {};

// The parameter is the number of signals sent. Status and folder must come out the same whether
// the renderer stops after the first or is ended by the second.
TEST_P(RenderInterrupted, LeavesNothingBehind)
{
    TempDir dir;
    WavLayout layout;
    layout.rate = 44100;
    // 300 seconds of sound, 13,230,000 samples, so that the render is still under way when the
    // signals arrive.
    writeBytes(dir.file("long.wav"), makeWav(layout, pcm16(uniformNoise<int>(44100 * 300, 8000, 3))));
    RenderProcess render({"--algorithm", "frequency", dir.file("long.wav"), dir.file("out.wav")});
    ASSERT_TRUE(render.started());

    // Wait for the temporary output, so the signal lands mid-render.
    bool rendering = false;
    // Looks about once a millisecond, up to 20000 times, for a name containing ".part-". Running
    // out of tries does not leave the test yet, because the child still has to be signalled and
    // reaped.
    for (int i = 0; i < 20000 && !rendering; ++i) {
        for (const std::string& name : listFolder(dir.path()))
            rendering = rendering || name.find(".part-") != std::string::npos;
        if (!rendering)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The first signal is SIGTERM and the second SIGINT, sent with no pause between them, so the
    // "twice" case also mixes the two kinds.
    for (int n = 0; n < GetParam(); ++n)
        render.signal(n % 2 ? SIGINT : SIGTERM);
    const RunResult r = render.finish();

    // Checked only after finish(), since a fatal failure any earlier would return with the
    // renderer still running.
    ASSERT_TRUE(rendering) << "the render never started its output";
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listFolder(dir.path()), std::set<std::string>{"long.wav"});
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderInterrupted, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("once") : std::string("twice");
                         });

// Help counts as success: status 0 and the text on stdout. Only the option names are looked for,
// so the wording around them can change freely.
TEST(RenderTool, HelpDescribesTheOptions)
{
    const RunResult r = runRender({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--delay", "--pitch", "--volume", "--algorithm", "--bypass", "--compensated",
                               "--buffer-size"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// ------------------------------------------------------------- round trips

// Bypass: channel 0 comes out delayed to the sample and scaled by the volume.
TEST(RenderTool, BypassRoundTripIsTheDelayedScaledLeftChannel)
{
    TempDir dir;
    const std::vector<int> left = uniformNoise<int>(5000, 30000, 11);
    writeBytes(dir.file("in.wav"), stereoWav(left, 22050));
    writeBytes(dir.file("out.wav"), Bytes(10, 'o'));  // replaced once the render succeeds

    const RunResult r = runRender({"--bypass", "--delay", "100", "--volume", "50", "--buffer-size", "256",
                                   dir.file("in.wav"), dir.file("out.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto fields = summaryFields(r.out);
    EXPECT_EQ(fields["rate"], "22050");
    EXPECT_EQ(fields["block"], "512");  // the time domain keeps 512 at 22050 Hz
    EXPECT_EQ(fields["algorithm"], "time");
    // 1323 samples are 60 ms at 22050 Hz, 40 ms less than the --delay of 100. RenderShifted shows
    // the same difference: 60 ms asked, 882 samples or 20 ms at 44100 Hz. Only --compensated makes
    // the whole --delay count.
    EXPECT_EQ(fields["delay_samples"], "1323");
    EXPECT_EQ(fields["latency_samples"], "0");
    EXPECT_EQ(fields["frames"], "5120");  // 5000 rounded up to whole blocks
    // The timings differ from run to run, so only their presence is checked.
    EXPECT_TRUE(fields.count("chain_cpu_s"));
    EXPECT_TRUE(fields.count("realtime_factor"));
    EXPECT_EQ(listFolder(dir.path()), (std::set<std::string>{"in.wav", "out.wav"}));

    int rate = 0;
    const std::vector<float> out = readMono(dir.file("out.wav"), &rate);
    EXPECT_EQ(rate, 22050);
    ASSERT_EQ(out.size(), 5120u);
    for (std::size_t k = 0; k < out.size(); ++k) {
        // The comparison with 1323 must come first, because k is unsigned and k - 1323 would wrap
        // around below it. The delay does not lengthen the file: the last frame, 5119, holds
        // left[3796], and the rest of the input is not heard.
        const double expected = k >= 1323 && k - 1323 < left.size() ? 0.5 * left[k - 1323] / 32767.0 : 0.0;
        // Allows just over one 16-bit step for the conversion back to integers.
        ASSERT_NEAR(out[k], expected, 1.01 / 32767) << "frame " << k;
    }
}

struct ShifterCase {
    const char* algorithm;
    const char* buffer;
    // The block the summary must report, which can differ from the buffer size asked for: 512
    // gives 1024 in the time domain.
    int block;
    int latency;
};

// This suite has no name generator, so its tests are only numbered; the printed text, such as
// "time 512", tells which row failed.
void PrintTo(const ShifterCase& c, std::ostream* os) { *os << c.algorithm << " " << c.buffer; }

class RenderShifted : public ::testing::TestWithParam<ShifterCase> {};

// The lag at which out best matches in, searched up to maxLag.
int bestLag(const std::vector<float>& out, const std::vector<int>& in, int maxLag)
{
    // Multiplies the output with the input shifted by each lag and keeps the lag with the largest
    // sum; with noise, the products add up only where the two line up. Starting at maxLag keeps i
    // - lag from going below 0 and gives each lag the same number of terms. out must be at least
    // as long as in, which holds because renders are rounded up to whole blocks.
    int best = -1;
    double bestScore = -1e300;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double score = 0.0;
        for (std::size_t i = std::size_t(maxLag); i < in.size(); i += 3)
            score += double(out[i]) * in[i - lag];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// With a shifter and no pitch change the output is the input again, lagging
// by exactly the delay plus the latency the summary reports.
TEST_P(RenderShifted, SummaryTellsWhereTheOutputLags)
{
    const ShifterCase& c = GetParam();
    TempDir dir;
    const std::vector<int> input = uniformNoise<int>(20000, 8000, 21);
    WavLayout layout;
    layout.rate = 44100;
    writeBytes(dir.file("noise.wav"), makeWav(layout, pcm16(input)));

    const RunResult r = runRender({"--algorithm", c.algorithm, "--buffer-size", c.buffer, "--delay", "60",
                                   dir.file("noise.wav"), dir.file("shifted.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto fields = summaryFields(r.out);
    EXPECT_EQ(fields["block"], std::to_string(c.block));
    EXPECT_EQ(fields["algorithm"], c.algorithm);
    EXPECT_EQ(fields["latency_samples"], std::to_string(c.latency));
    EXPECT_EQ(fields["delay_samples"], "882");
    EXPECT_GT(std::stod(fields["chain_cpu_s"]), 0.0);
    EXPECT_GT(std::stod(fields["realtime_factor"]), 1.0);

    int rate = 0;
    const std::vector<float> out = readMono(dir.file("shifted.wav"), &rate);
    // Rounds up to whole blocks: 20000 samples make 20 blocks of 1024, or 20480 frames, but 79
    // blocks of 256, or 20224 frames.
    const std::size_t blocks = (input.size() + c.block - 1) / c.block;
    ASSERT_EQ(out.size(), blocks * c.block);
    EXPECT_EQ(fields["frames"], std::to_string(out.size()));
    for (std::size_t k = 0; k < 882; ++k)
        ASSERT_EQ(out[k], 0.0f) << "frame " << k;  // the ring starts silent
    // The expected lags are 882 + 1024 = 1906 and 882 + 2048 = 2930, both inside the search limit
    // of 3000. A larger latency in the table needs a larger limit here.
    EXPECT_EQ(bestLag(out, input, 3000), 882 + c.latency);
    for (float v : out)
        ASSERT_LE(std::fabs(v), 0.85f + 1.0f / 32767);  // the shifters' output limit
}

// The two frequency rows differ in block size but not in latency, which stays at 2048 samples.
INSTANTIATE_TEST_SUITE_P(Algorithms, RenderShifted,
                         ::testing::Values(ShifterCase{"time", "512", 1024, 1024},
                                           ShifterCase{"frequency", "512", 512, 2048},
                                           ShifterCase{"frequency", "128", 256, 2048}));

struct CompensatedCase {
    const char* name;
    int rate;
    std::vector<std::string> options;
    int delayMs;
};

void PrintTo(const CompensatedCase& c, std::ostream* os) { *os << c.name; }

class RenderCompensated : public ::testing::TestWithParam<CompensatedCase> {};

// --compensated: whatever the algorithm, block and rate, the output lags the
// input by exactly --delay, the shifter's latency included.
TEST_P(RenderCompensated, TheOutputLagsByExactlyTheDelay)
{
    const CompensatedCase& c = GetParam();
    TempDir dir;
    // Must stay well above the longest search. At 48000 Hz and 200 ms that is 9600 + 500 samples,
    // which leaves bestLag about 6600 products per lag.
    const std::vector<int> input = uniformNoise<int>(30000, 8000, 5);
    WavLayout layout;
    layout.rate = std::uint32_t(c.rate);
    writeBytes(dir.file("noise.wav"), makeWav(layout, pcm16(input)));

    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--compensated", "--delay", std::to_string(c.delayMs), dir.file("noise.wav"),
                             dir.file("out.wav")});
    const RunResult r = runRender(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto fields = summaryFields(r.out);
    // lround takes halves away from zero: 60 ms at 11025 Hz is 661.5 samples, so 662 are expected.
    const int expected = int(std::lround(c.delayMs * double(c.rate) / 1000.0));
    // Only the sum is fixed. How it divides between delay and latency depends on the algorithm and
    // the block.
    EXPECT_EQ(std::stoi(fields["delay_samples"]) + std::stoi(fields["latency_samples"]), expected);
    int rate = 0;
    const std::vector<float> out = readMono(dir.file("out.wav"), &rate);
    // Searching 500 samples past the expected lag lets an output that comes too late show its real
    // lag.
    EXPECT_EQ(bestLag(out, input, expected + 500), expected);
}

// The rows include both ends of the accepted delay, 40 and 200 ms. Bypass is there too, because
// the rule must also hold without a shifter.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderCompensated,
    ::testing::Values(CompensatedCase{"time_44100_shortest", 44100, {"--buffer-size", "512"}, 40},
                      CompensatedCase{"time_22050", 22050, {"--buffer-size", "256"}, 120},
                      CompensatedCase{"time_48000_longest", 48000, {"--buffer-size", "1024"}, 200},
                      CompensatedCase{"frequency_44100", 44100, {"--algorithm", "frequency"}, 50},
                      CompensatedCase{"frequency_11025", 11025, {"--algorithm", "frequency", "--buffer-size", "128"}, 60},
                      CompensatedCase{"bypass_32000_shortest", 32000, {"--bypass"}, 40}),
    [](const ::testing::TestParamInfo<CompensatedCase>& info) { return std::string(info.param.name); });

// A delay shorter than the shifter's own latency cannot be met: one clear
// line, nothing written.
TEST(RenderTool, ACompensatedDelayBelowTheShiftersLatencyIsRefused)
{
    TempDir dir;
    WavLayout layout;
    layout.rate = 44100;
    writeBytes(dir.file("noise.wav"), makeWav(layout, pcm16(uniformNoise<int>(5000, 8000, 3))));
    // 40 ms at 44100 Hz is 1764 samples, fewer than the 2048 the frequency shifter reports in
    // RenderShifted. The 50 ms of the frequency_44100 row, 2205 samples, is enough.
    const RunResult r = runRender({"--compensated", "--algorithm", "frequency", "--delay", "40",
                                   dir.file("noise.wav"), dir.file("out.wav")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("shorter than the chain's own latency"), std::string::npos) << r.err;
    EXPECT_EQ(listFolder(dir.path()), std::set<std::string>{"noise.wav"});
}

}  // namespace
