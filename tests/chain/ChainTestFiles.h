#pragma once

// Small helpers shared by the chain tests: a private scratch folder,
// hand-built WAV files, so the reader is checked against bytes we control,
// and repeatable noise to fill them or to feed the chain.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <random>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace chaintest {

using Bytes = std::vector<unsigned char>;

// Uniform noise in -amplitude..amplitude, the same for the same seed: float
// samples for the chain, integer ones for PCM written by hand.
template <typename Sample>
std::vector<Sample> uniformNoise(std::size_t count, Sample amplitude, unsigned seed)
{
    using Distribution = std::conditional_t<std::is_integral_v<Sample>, std::uniform_int_distribution<Sample>,
                                            std::uniform_real_distribution<Sample>>;
    std::mt19937 generator(seed);
    Distribution distribution(-amplitude, amplitude);
    std::vector<Sample> samples(count);
    for (Sample& sample : samples)
        sample = distribution(generator);
    return samples;
}

class TempDir {
public:
    TempDir()
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path()
                / ("tv-chain-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void appendU16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

inline void appendU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void appendId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

inline std::uint32_t u32At(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
           | std::uint32_t(b[at + 3]) << 24;
}

inline unsigned u16At(const Bytes& b, std::size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

inline std::int16_t s16At(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(u16At(b, at)); }

inline void appendChunk(Bytes& b, const char* id, const Bytes& body)
{
    appendId(b, id);
    appendU32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2)
        b.push_back(0);  // word alignment
}

struct WavLayout {
    unsigned formatTag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    unsigned fmtSize = 16;           // 18 adds a zero cbSize
    Bytes fmtExtension;              // after the 16 PCM bytes (see extensibleFmt)
    std::vector<Bytes> chunksBeforeData;  // complete chunks (id, size, body)
    std::vector<Bytes> chunksAfterData;
    bool dataSizeZero = false;        // as a recording left unfinished
};

// A RIFF/WAVE file with the given sample bytes as its data chunk.
inline Bytes makeWav(const WavLayout& layout, const Bytes& samples)
{
    Bytes fmt;
    appendU16(fmt, layout.formatTag);
    appendU16(fmt, layout.channels);
    appendU32(fmt, layout.rate);
    appendU32(fmt, layout.rate * layout.channels * (layout.bits / 8));
    appendU16(fmt, layout.channels * (layout.bits / 8));
    appendU16(fmt, layout.bits);
    fmt.insert(fmt.end(), layout.fmtExtension.begin(), layout.fmtExtension.end());
    while (fmt.size() < layout.fmtSize)
        fmt.push_back(0);

    Bytes body;
    appendId(body, "WAVE");
    appendChunk(body, "fmt ", fmt);
    for (const Bytes& chunk : layout.chunksBeforeData)
        body.insert(body.end(), chunk.begin(), chunk.end());
    appendId(body, "data");
    appendU32(body, layout.dataSizeZero ? 0 : static_cast<std::uint32_t>(samples.size()));
    body.insert(body.end(), samples.begin(), samples.end());
    for (const Bytes& chunk : layout.chunksAfterData)
        body.insert(body.end(), chunk.begin(), chunk.end());

    Bytes file;
    appendId(file, "RIFF");
    appendU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The 24 bytes an extensible fmt chunk (format tag 0xFFFE) adds: cbSize 22,
// valid bits, speaker mask and the sub-format GUID, whose first four bytes
// are the sub-format's tag; a non-standard GUID changes its last byte.
inline Bytes extensibleFmt(unsigned validBits, unsigned subTag = 1, bool standardGuid = true)
{
    Bytes b;
    appendU16(b, 22);
    appendU16(b, validBits);
    appendU32(b, 0x4);  // front centre: ignored by the reader
    appendU32(b, subTag);
    const unsigned char tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 12);
    if (!standardGuid)
        b.back() ^= 0xFF;
    return b;
}

inline Bytes chunk(const char* id, const Bytes& body)
{
    Bytes b;
    appendChunk(b, id, body);
    return b;
}

inline Bytes pcm16(const std::vector<int>& values)
{
    Bytes b;
    for (int v : values)
        appendU16(b, static_cast<unsigned>(v) & 0xFFFFu);
    return b;
}

}  // namespace chaintest
