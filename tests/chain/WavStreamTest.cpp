/*
 * Checks WavStream in both directions against files whose bytes are known. The writing tests
 * record floats and inspect the raw header and samples. The reading tests build a file from a
 * WavLayout, put it in a temporary folder, open it and compare the floats, the frame count or the
 * reported error; the round trips give the writer's files to the reader. Throughout, the largest
 * positive integer of a width reads as 1.0, and only channel 0 is delivered. Order matters:
 * reading, writing and seeking need a successful open, and the sizes in a recording's header are
 * final only after closeWrite().
 */
#include "ChainTestFiles.h"
#include "WavStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <optional>
#include <ostream>
#include <vector>

using namespace chaintest;

namespace {

// ------------------------------------------------------------------ writing

TEST(WavStreamWrite, RecordingHeaderHoldsTheSizesAfterClose)
{
    TempDir dir;
    const std::string path = dir.file("rec.wav");
    WavStream wav;
    ASSERT_TRUE(wav.openWrite(path, 22050));

    // Until the close, a reader sees a valid header with sizes 0.
    Bytes early = readBytes(path);
    // The whole header must be on disk as soon as openWrite() returns, before any sample is
    // written. The ASSERT also keeps the offsets below inside the buffer.
    ASSERT_EQ(early.size(), 44u);
    EXPECT_EQ(u32At(early, 4), 0u);   // RIFF size
    EXPECT_EQ(u32At(early, 40), 0u);  // data size

    std::vector<float> block(1024, 0.25f);
    // Ten blocks of 1024 samples at 2 bytes make 20480 data bytes. With the 44-byte header the
    // file has 20524, and the RIFF size leaves out the first 8 bytes, so it is 20516.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(wav.write(block.data(), 1024));
    ASSERT_TRUE(wav.closeWrite());

    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), 20524u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(u32At(b, 4), 20516u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32At(b, 16), 16u);
    EXPECT_EQ(u16At(b, 20), 1u);      // PCM
    EXPECT_EQ(u16At(b, 22), 1u);      // mono
    EXPECT_EQ(u32At(b, 24), 22050u);
    EXPECT_EQ(u32At(b, 28), 44100u);  // byte rate
    EXPECT_EQ(u16At(b, 32), 2u);      // block align
    EXPECT_EQ(u16At(b, 34), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32At(b, 40), 20480u);
    EXPECT_EQ(s16At(b, 44), 8191);  // 0.25 x 32767, truncated
}

TEST(WavStreamWrite, ClipsAndTruncatesTowardZeroWithoutTouchingTheCallersBuffer)
{
    TempDir dir;
    const std::string path = dir.file("clip.wav");
    std::vector<float> values = {1.5f, -2.0f, 0.9f / 32767, -0.9f / 32767, 1.0f, -1.0f, 0.5f, -0.5f, NAN};
    const std::vector<float> original = values;
    const std::vector<int> stored = {32767, -32767, 0, 0, 32767, -32767, 16383, -16383, 0};

    WavStream wav;
    ASSERT_TRUE(wav.openWrite(path, 8000));
    ASSERT_TRUE(wav.write(values.data(), int(values.size())));
    ASSERT_TRUE(wav.closeWrite());

    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), 44 + 2 * stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(s16At(b, 44 + 2 * i), stored[i]) << "value " << i;
    // Leaves out the last value, the NaN, because NaN does not compare equal even to itself.
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        EXPECT_EQ(values[i], original[i]);
}

TEST(WavStreamWrite, FailsCleanlyWhereNothingCanBeWritten)
{
    TempDir dir;
    WavStream wav;
    // The missing folder is not created for the caller; the open fails instead.
    EXPECT_FALSE(wav.openWrite(dir.file("missing-folder/rec.wav"), 22050));
    EXPECT_FALSE(wav.openWrite("", 22050));
    float v = 0.1f;
    // Neither open succeeded, so writing and closing must report failure as well.
    EXPECT_FALSE(wav.write(&v, 1));
    EXPECT_FALSE(wav.closeWrite());
}

// ------------------------------------------------------------------ reading

// Integer PCM read back as floats on channel 0. In the extensible header the
// samples fill their container from the top; the bits below the valid ones
// are not part of the signal.
struct DecodeCase {
    const char* name;
    unsigned bits;
    unsigned channels;
    // The raw bytes of the data chunk, little-endian, with the samples of all channels
    // interleaved.
    Bytes data;
    std::vector<float> expected;  // channel 0, one value per frame
    // Set: the extensible header with this many valid bits (0: not stated).
    std::optional<unsigned> extensibleValidBits;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Describes the header for a case: the plain one, or the extensible one with a "fact" chunk ahead
// of the data, so that the extensible cases also make the reader step over a chunk.
WavLayout layoutOf(const DecodeCase& c)
{
    WavLayout layout;
    layout.bits = c.bits;
    layout.channels = c.channels;
    // Tests whether a value is present, not whether it is nonzero: 0 still selects the extensible
    // header, with the number of valid bits left unstated.
    if (c.extensibleValidBits) {
        layout.formatTag = 0xFFFE;
        layout.fmtExtension = extensibleFmt(*c.extensibleValidBits);
        layout.chunksBeforeData = {chunk("fact", Bytes(4, 0))};
    }
    return layout;
}

class WavStreamDecode : public ::testing::TestWithParam<DecodeCase> {};

// Runs for both tables below, so an extensible header must decode just like a plain one and also
// count as PCM.
TEST_P(WavStreamDecode, ReadsChannelZeroAtFullScale)
{
    const DecodeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("in.wav");
    writeBytes(path, makeWav(layoutOf(c), c.data));

    WavStream wav;
    ASSERT_TRUE(wav.openRead(path));
    EXPECT_TRUE(wav.readFormat().isPcm());
    EXPECT_EQ(wav.readFormat().bitsPerSample, int(c.bits));
    EXPECT_EQ(wav.readFormat().channels, int(c.channels));
    // Three frames longer than the sound and filled with 99, so the zeros checked at the end can
    // only come from read().
    std::vector<float> out(c.expected.size() + 3, 99.0f);
    ASSERT_EQ(wav.read(out.data(), int(out.size())), int(c.expected.size()));
    for (std::size_t k = 0; k < c.expected.size(); ++k)
        EXPECT_NEAR(out[k], c.expected[k], 1e-7) << "frame " << k;
    for (std::size_t k = c.expected.size(); k < out.size(); ++k)
        EXPECT_EQ(out[k], 0.0f) << "padding " << k;
}

// Each width is divided by its largest positive value, so the most negative sample falls just
// below -1. Eight-bit samples are unsigned around 128: 255 gives 127/127 and 0 gives -128/127. In
// the 24-bit row, the bytes 00 00 80 are -8388608 and 00 01 00 are 256. The stereo rows expect the
// left values alone.
INSTANTIATE_TEST_SUITE_P(
    Widths, WavStreamDecode,
    ::testing::Values(
        DecodeCase{"u8", 8, 1, {128, 255, 0, 191}, {0.0f, 1.0f, -128.0f / 127, 63.0f / 127}},
        DecodeCase{"s16", 16, 1, pcm16({0, 32767, -32768, 16384}),
                   {0.0f, 1.0f, -32768.0f / 32767, 16384.0f / 32767}},
        DecodeCase{"s16_stereo_left_only", 16, 2, pcm16({1000, 32767, -1000, -32768}),
                   {1000.0f / 32767, -1000.0f / 32767}},
        DecodeCase{"s24", 24, 1, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF},
                   {1.0f, -8388608.0f / 8388607, 256.0f / 8388607, -1.0f / 8388607}},
        DecodeCase{"s24_stereo", 24, 2, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0x7F}, {4194304.0f / 8388607}},
        DecodeCase{"s32", 32, 1, {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0xC0},
                   {1.0f, -0.5f}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Bits below the valid ones are cleared before scaling. With 12 valid bits of 16, the bytes 0F 40
// are 0x400F and become 0x4000, or 16384. With 20 of 24, 0x7FFF0F becomes 0x7FFF00, or 8388352.
// With 24 of 32, 0x400000FF becomes 0x40000000. When the count is 0, all bits are kept, so the
// bytes 01 00 00 still read as 1.
INSTANTIATE_TEST_SUITE_P(
    ExtensibleWidths, WavStreamDecode,
    ::testing::Values(
        DecodeCase{"u8", 8, 1, {128, 255}, {0.0f, 1.0f}, 8},
        DecodeCase{"s16_with_12_valid_bits", 16, 1, {0x0F, 0x40, 0x0F, 0x80},
                   {16384.0f / 32767, -32768.0f / 32767}, 12},
        DecodeCase{"s24", 24, 1, {0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}, {1.0f, 1.0f / 8388607}, 24},
        DecodeCase{"s24_with_20_valid_bits", 24, 1, {0x0F, 0xFF, 0x7F, 0x0F, 0x00, 0x80},
                   {8388352.0f / 8388607, -8388608.0f / 8388607}, 20},
        DecodeCase{"s24_valid_bits_not_stated", 24, 1, {0x01, 0x00, 0x00}, {1.0f / 8388607}, 0},
        DecodeCase{"s32_stereo_with_24_valid_bits", 32, 2,
                   {0xFF, 0x00, 0x00, 0x40, 0x12, 0x34, 0x56, 0x78, 0x00, 0x01, 0x00, 0xC0, 0, 0, 0, 0},
                   {1073741824.0f / 2147483647, -1073741568.0f / 2147483647}, 24}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// sox writes 24- and 32-bit integer PCM with the extensible header, as many
// recorders do. Its conversion of our 16-bit file keeps every value exactly.
TEST(WavStreamRead, FilesWrittenBySoxAbove16BitsReadLikeTheOriginal)
{
    TempDir dir;
    std::vector<float> values(2000);
    // Every seventh value has its sign turned, so the sound jumps often and a shift by a single
    // frame would break the comparison.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.9f * std::sin(0.031f * float(i)) * (i % 7 == 0 ? -1.0f : 1.0f);
    const std::string original = dir.file("original.wav");
    WavStream writer;
    ASSERT_TRUE(writer.openWrite(original, 22050));
    ASSERT_TRUE(writer.write(values.data(), int(values.size())));
    ASSERT_TRUE(writer.closeWrite());

    // The yardstick is the 16-bit file as WavStream reads it, not the floats in values. The
    // writer's truncation is then in both sides, and only the change of width remains.
    WavStream reference;
    ASSERT_TRUE(reference.openRead(original));
    std::vector<float> expected(values.size());
    ASSERT_EQ(reference.read(expected.data(), int(expected.size())), int(expected.size()));

    // With "-c 2" sox copies the mono sound to both channels, so channel 0 still has to match the
    // original.
    for (const char* form : {"-b 24", "-b 32", "-b 24 -c 2", "-b 32 -c 2"}) {
        SCOPED_TRACE(form);
        const std::string converted = dir.file("converted.wav");
        // Single quotes keep the shell from splitting the paths. Every form writes to the same
        // converted.wav, and sox must be installed, or the ASSERT on the command fails.
        const std::string command = std::string("sox -q '") + original + "' " + form + " -e signed-integer '" + converted + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes header = readBytes(converted);
        ASSERT_GE(header.size(), 44u);
        // Bytes 20 and 21 hold the format tag. If sox changed to the plain header, the comparisons
        // below could still pass without touching the extensible path.
        EXPECT_EQ(u16At(header, 20), 0xFFFEu) << "sox no longer writes the extensible header";

        WavStream wav;
        ASSERT_TRUE(wav.openRead(converted));
        EXPECT_EQ(wav.readFormat().sampleRate, 22050);
        // Ten frames longer than the sound, so the returned count shows where the data ends.
        std::vector<float> got(values.size() + 10);
        ASSERT_EQ(wav.read(got.data(), int(got.size())), int(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            // Full scale is 1.0 at every width, so 16-bit v/32767 becomes
            // (v * 256)/8388607 at 24 bits: 3.1e-5 apart relatively.
            ASSERT_NEAR(got[i], expected[i], 3.2e-5 * std::fabs(expected[i]) + 1e-7) << "frame " << i;
    }
}

// The return value counts only real frames, yet the whole buffer is written: a caller that plays
// full blocks gets silence after the end, not what the buffer held before.
TEST(WavStreamRead, ShortReadIsPaddedWithZerosAndTheEndReadsNothing)
{
    TempDir dir;
    const std::string path = dir.file("short.wav");
    std::vector<int> values(100, 3000);
    writeBytes(path, makeWav(WavLayout{}, pcm16(values)));

    WavStream wav;
    ASSERT_TRUE(wav.openRead(path));
    std::vector<float> out(512, 7.0f);
    ASSERT_EQ(wav.read(out.data(), 512), 100);
    EXPECT_FLOAT_EQ(out[99], 3000.0f / 32767);
    for (int k = 100; k < 512; ++k)
        ASSERT_EQ(out[k], 0.0f) << k;
    // Filled again, because the first read has already left zeros in the tail and a second read
    // that wrote nothing could go unnoticed.
    std::fill(out.begin(), out.end(), 7.0f);
    EXPECT_EQ(wav.read(out.data(), 512), 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(wav.closeRead());
    // The second close finds nothing open and says so.
    EXPECT_FALSE(wav.closeRead());
}

// The chunk walk: what precedes or follows the data chunk is never heard.
struct LayoutCase {
    const char* name;
    WavLayout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Five values in a file of the case's layout, open for reading.
class WavStreamLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the bodies can rely on
    // wav_ being open.
    void SetUp() override
    {
        const std::string path = dir_.file("layout.wav");
        writeBytes(path, makeWav(GetParam().layout, pcm16(values_)));
        ASSERT_TRUE(wav_.openRead(path));
    }

    // Members are destroyed in reverse order, so wav_ goes before the folder that holds its file.
    TempDir dir_;
    const std::vector<int> values_ = {100, -200, 300, -400, 500};
    WavStream wav_;
};

TEST_P(WavStreamLayout, SamplesStartAtTheDataChunk)
{
    std::vector<float> out(16, 9.0f);
    // Asking for 16 frames and getting exactly 5 shows that bytes of a trailing chunk do not pass
    // for samples.
    ASSERT_EQ(wav_.read(out.data(), 16), int(values_.size()));
    for (std::size_t k = 0; k < values_.size(); ++k)
        EXPECT_FLOAT_EQ(out[k], values_[k] / 32767.0f) << "frame " << k;
}

// A seek lands on the frame asked for (clamped to the sound), and the frame
// count holds only the sound, whatever chunks surround it.
TEST_P(WavStreamLayout, SeeksToAFrameAndCountsOnlyTheSound)
{
    EXPECT_EQ(wav_.readTotalFrames(), std::int64_t(values_.size()));
    std::vector<float> out(16, 9.0f);
    // "to" is the frame asked for and "from" the index of the first value then expected. -7 is
    // clamped to 0. 99 is clamped to 5, the end, where the read returns 0 and the inner loop does
    // not run. Each read reaches the end of the sound, so the next seek must also work from there.
    const struct {
        std::int64_t to;
        std::size_t from;
    } seeks[] = {{3, 3}, {0, 0}, {4, 4}, {-7, 0}, {99, values_.size()}};
    for (const auto& s : seeks) {
        ASSERT_TRUE(wav_.seekReadFrame(s.to)) << s.to;
        ASSERT_EQ(wav_.read(out.data(), 16), int(values_.size() - s.from)) << s.to;
        for (std::size_t k = s.from; k < values_.size(); ++k)
            EXPECT_FLOAT_EQ(out[k - s.from], values_[k] / 32767.0f) << "seek " << s.to << ", frame " << k;
    }
}

// With 18 bytes in the fmt chunk instead of 16, the samples start at byte 46, so a reader that
// assumed a 44-byte header would begin two bytes early.
WavLayout withFmtSize(unsigned size)
{
    WavLayout s;
    s.fmtSize = size;
    return s;
}

WavLayout withChunksBefore(std::vector<Bytes> chunks)
{
    WavLayout s;
    s.chunksBeforeData = std::move(chunks);
    return s;
}

// The 30 bytes after the sound would read as 15 more samples if the reader went on to the end of
// the file.
WavLayout withTrailingList()
{
    WavLayout s;
    s.chunksAfterData = {chunk("LIST", Bytes(30, 'x'))};
    return s;
}

// Stands for a recording whose writer never reached closeWrite(), which leaves the data size at 0.
// The reader must still deliver all five values, so it cannot take that 0 literally.
WavLayout unfinishedRecording()
{
    WavLayout s;
    s.dataSizeZero = true;
    return s;
}

// RIFF chunks start at even offsets, so the 7-byte "junk" chunk is followed by a pad byte that its
// size does not count. A walk that forgot it would look for the next chunk one byte early.
INSTANTIATE_TEST_SUITE_P(
    Chunks, WavStreamLayout,
    ::testing::Values(LayoutCase{"plain_44_byte_header", WavLayout{}},
                      LayoutCase{"fmt_of_18_bytes", withFmtSize(18)},
                      LayoutCase{"list_and_fact_before_data",
                                 withChunksBefore({chunk("LIST", Bytes(26, 'i')), chunk("fact", Bytes(4, 0))})},
                      LayoutCase{"odd_sized_chunk_with_pad_byte", withChunksBefore({chunk("junk", Bytes(7, 0xAA))})},
                      LayoutCase{"trailing_chunk_after_data", withTrailingList()},
                      LayoutCase{"data_size_left_at_zero", unfinishedRecording()}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    // The complete file as bytes, so a case can be a damaged header or no WAV at all.
    Bytes file;
    WavStream::ReadError error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class WavStreamRefusal : public ::testing::TestWithParam<RefusalCase> {};

// After a refusal the stream must behave as if it had not been opened: isReadOpen() is false and
// read() returns 0. Only the reason remains, in readError().
TEST_P(WavStreamRefusal, OpenFailsAndReadsNothing)
{
    TempDir dir;
    const std::string path = dir.file("bad.wav");
    writeBytes(path, GetParam().file);
    WavStream wav;
    wav.setDiagnosticsEnabled(false);
    EXPECT_FALSE(wav.openRead(path));
    EXPECT_EQ(wav.readError(), GetParam().error);
    EXPECT_FALSE(wav.isReadOpen());
    float out[4] = {5, 5, 5, 5};
    EXPECT_EQ(wav.read(out, 4), 0);
}

// The data is 32 zero bytes in each case, so the header alone decides the outcome. Giving the
// extensible tag without an extension builds a header that is incomplete on purpose.
Bytes fileWith(unsigned tag, unsigned channels, unsigned bits, Bytes fmtExtension = {})
{
    WavLayout s;
    s.formatTag = tag;
    s.channels = channels;
    s.bits = bits;
    s.fmtExtension = std::move(fmtExtension);
    return makeWav(s, Bytes(32, 0));
}

// The format tag that says the actual sample format is in the extension of the fmt chunk.
constexpr unsigned kExtensible = 0xFFFE;

// Works on its own copy, so the caller's bytes stay whole. The size must not exceed the length of
// b, since resize() would then add zeros instead of cutting.
Bytes truncated(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

// A valid file except for its fourth byte, so nothing but the RIFF mark can cause the refusal.
Bytes notRiff()
{
    Bytes b = makeWav(WavLayout{}, pcm16({1, 2, 3}));
    std::copy_n("RIFX", 4, b.begin());
    return b;
}

// The errors separate broken files from sound ones that cannot be played. 20 valid bits in a
// 16-bit container contradict each other and give NotWave, while 12 valid bits in a 12-bit
// container agree and give UnsupportedSampleWidth. header_cut_short keeps 40 of 44 bytes and so
// ends just before the data size.
INSTANTIATE_TEST_SUITE_P(
    Files, WavStreamRefusal,
    ::testing::Values(RefusalCase{"float_samples", fileWith(3, 1, 32), WavStream::ReadError::UnsupportedFormat},
                      RefusalCase{"three_channels", fileWith(1, 3, 16), WavStream::ReadError::UnsupportedChannels},
                      RefusalCase{"twelve_bits", fileWith(1, 1, 12), WavStream::ReadError::UnsupportedSampleWidth},
                      RefusalCase{"extensible_float", fileWith(kExtensible, 1, 32, extensibleFmt(32, 3)),
                                  WavStream::ReadError::UnsupportedFormat},
                      RefusalCase{"extensible_unknown_sub_format", fileWith(kExtensible, 1, 16, extensibleFmt(16, 1, false)),
                                  WavStream::ReadError::UnsupportedFormat},
                      RefusalCase{"extensible_without_its_extension", fileWith(kExtensible, 1, 16),
                                  WavStream::ReadError::NotWave},
                      RefusalCase{"more_valid_bits_than_the_container", fileWith(kExtensible, 1, 16, extensibleFmt(20)),
                                  WavStream::ReadError::NotWave},
                      RefusalCase{"extensible_three_channels", fileWith(kExtensible, 3, 24, extensibleFmt(24)),
                                  WavStream::ReadError::UnsupportedChannels},
                      RefusalCase{"extensible_twelve_bit_container", fileWith(kExtensible, 1, 12, extensibleFmt(12)),
                                  WavStream::ReadError::UnsupportedSampleWidth},
                      RefusalCase{"not_riff", notRiff(), WavStream::ReadError::NotWave},
                      RefusalCase{"header_cut_short", truncated(makeWav(WavLayout{}, {}), 40),
                                  WavStream::ReadError::NotWave},
                      RefusalCase{"empty_file", Bytes{}, WavStream::ReadError::NotWave},
                      RefusalCase{"text_file", Bytes(200, 'a'), WavStream::ReadError::NotWave}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Frames of several bytes each: a seek moves by whole frames, and a raw
// file (no header) seeks as 16-bit mono.
TEST(WavStreamRead, SeeksByWholeFramesInStereoAndRawFiles)
{
    TempDir dir;
    WavLayout stereo;
    stereo.channels = 2;
    // The left values are positive and the right ones negative, so a seek that landed in mid-frame
    // would show in the sign. Frame 2 starts 8 bytes into the data, where 30 and then 40 follow on
    // the left.
    writeBytes(dir.file("stereo.wav"), makeWav(stereo, pcm16({10, -1, 20, -2, 30, -3, 40, -4})));
    writeBytes(dir.file("take.raw"), pcm16({7, 8, 9}));

    WavStream wav;
    std::vector<float> out(4);
    ASSERT_TRUE(wav.openRead(dir.file("stereo.wav")));
    EXPECT_EQ(wav.readTotalFrames(), 4);
    ASSERT_TRUE(wav.seekReadFrame(2));
    ASSERT_EQ(wav.read(out.data(), 4), 2);
    EXPECT_FLOAT_EQ(out[0], 30 / 32767.0f);
    EXPECT_FLOAT_EQ(out[1], 40 / 32767.0f);

    // Opened without closing the stereo file first: a new open replaces the old one, and the frame
    // count and frame size must follow. Six bytes at 2 per frame make 3 frames.
    ASSERT_TRUE(wav.openRead(dir.file("take.raw")));
    EXPECT_EQ(wav.readTotalFrames(), 3);
    ASSERT_TRUE(wav.seekReadFrame(1));
    ASSERT_EQ(wav.read(out.data(), 4), 2);
    EXPECT_FLOAT_EQ(out[0], 8 / 32767.0f);
    EXPECT_TRUE(wav.closeRead());
    // Once closed, a seek fails even to frame 0, and the count drops back to 0.
    EXPECT_FALSE(wav.seekReadFrame(0));
    EXPECT_EQ(wav.readTotalFrames(), 0);
}

TEST(WavStreamRead, FloatFileIsNamedOnStandardError)
{
    TempDir dir;
    const std::string path = dir.file("float.wav");
    writeBytes(path, fileWith(3, 1, 32));
    WavStream wav;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(wav.openRead(path));
    // The text is compared whole, line end included, so any change to the message has to be made
    // here too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Formato de audio nao suportado: 3\n");
    // The format of a refused file stays readable after the failure, so a caller can still say
    // what was wrong with it.
    EXPECT_EQ(wav.readFormat().formatTag, 3);
}

TEST(WavStreamRead, ExtensibleFloatFileIsNamedByItsSubFormat)
{
    TempDir dir;
    const std::string path = dir.file("float.wav");
    writeBytes(path, fileWith(kExtensible, 2, 32, extensibleFmt(32, 3)));
    WavStream wav;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(wav.openRead(path));
    // The line gives sub-format 3, not the tag 65534, which would say nothing about the samples.
    // readFormat() keeps both.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Formato de audio nao suportado: 3\n");
    EXPECT_EQ(wav.readFormat().formatTag, 0xFFFE);
    EXPECT_EQ(wav.readFormat().subFormat, 3);
}

// Opening a FIFO for reading waits for a writer; the reader must not.
TEST(WavStreamRead, FifosAndFoldersAreRefusedWithoutWaiting)
{
    TempDir dir;
    // Nothing ever writes to this FIFO, so an ordinary open would hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path() / "folder.wav");
    // A name ending in .wav does not help: both are refused for what they are, with NotAFile and
    // not CannotOpen.
    for (const char* name : {"pipe.wav", "folder.wav"}) {
        WavStream wav;
        EXPECT_FALSE(wav.openRead(dir.file(name))) << name;
        EXPECT_EQ(wav.readError(), WavStream::ReadError::NotAFile) << name;
        EXPECT_FALSE(wav.isReadOpen());
    }
}

TEST(WavStreamRead, MissingFileReportsWhy)
{
    TempDir dir;
    WavStream wav;
    EXPECT_FALSE(wav.openRead(dir.file("nothing-here.wav")));
    EXPECT_EQ(wav.readError(), WavStream::ReadError::CannotOpen);
    // A caller can use this number to explain the failure, so it must be set whenever the error is
    // CannotOpen, as here.
    EXPECT_NE(wav.readSystemError(), 0);
}

// ------------------------------------------------------------- round trips

TEST(WavStreamRoundTrip, RecordingInAFolderWithAccentsReadsBack)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Gravações Tonvera Pro");
    // The ending is in capitals. hasReadHeader() below expects a header all the same, so the
    // comparison with ".wav" has to ignore case.
    const std::string path = (dir.path() / "Gravações Tonvera Pro" / "14Dez2026_001.WAV").string();
    std::vector<float> values(3000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(0.01f * float(i)) * 0.8f;

    WavStream writer;
    ASSERT_TRUE(writer.openWrite(path, 44100));
    // Two writes of different lengths must join without a gap or a repeated sample, which the
    // comparison of all 3000 values would show.
    ASSERT_TRUE(writer.write(values.data(), 1000));
    ASSERT_TRUE(writer.write(values.data() + 1000, 2000));
    ASSERT_TRUE(writer.closeWrite());

    WavStream reader;
    ASSERT_TRUE(reader.openRead(path));
    EXPECT_TRUE(reader.hasReadHeader());
    EXPECT_EQ(reader.readFormat().sampleRate, 44100);
    EXPECT_EQ(reader.readDataOffset(), 44);
    std::vector<float> back(3000);
    ASSERT_EQ(reader.read(back.data(), 3000), 3000);
    // Writing cuts each value toward zero, which can cost up to one 16-bit step.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR(back[i], values[i], 1.0 / 32767) << i;
}

// The name decides the form of the file. Without the .wav ending the writer puts down bare
// samples, 3 x 2 = 6 bytes, and the reader takes them as such. The rate given to openWrite() is
// then stored nowhere in the file.
TEST(WavStreamRoundTrip, NameWithoutWavCarriesRawSamples)
{
    TempDir dir;
    const std::string path = dir.file("take.raw");
    const float values[3] = {0.5f, -0.5f, 0.0f};
    WavStream writer;
    ASSERT_TRUE(writer.openWrite(path, 22050));
    ASSERT_TRUE(writer.write(values, 3));
    ASSERT_TRUE(writer.closeWrite());
    EXPECT_EQ(readBytes(path).size(), 6u);

    WavStream reader;
    ASSERT_TRUE(reader.openRead(path));
    EXPECT_FALSE(reader.hasReadHeader());
    float back[3];
    ASSERT_EQ(reader.read(back, 3), 3);
    // 0.5 x 32767 is 16383.5 and is stored as 16383, so the value read back is slightly below 0.5.
    EXPECT_FLOAT_EQ(back[0], 16383.0f / 32767);
    EXPECT_FLOAT_EQ(back[1], -16383.0f / 32767);
}

}  // namespace
