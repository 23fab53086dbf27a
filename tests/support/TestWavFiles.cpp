/*
 * Writes and parses 16-bit WAV files with a plain 44-byte header, and makes and removes the
 * temporary folders tests keep them in. The small put and get helpers fix the byte order, whatever
 * the machine's own is. writeWav16 builds the whole file in memory first; readWav44 picks fields
 * from fixed offsets and sets ok only once everything has been read.
 */
#include "TestWavFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

void put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    // Lowest byte first: 44100, which is 0xAC44, goes out as 44 AC 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

std::uint32_t get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t get16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool writeWav16(const std::string& path, int sampleRate, int channels, const std::vector<float>& interleaved)
{
    std::vector<unsigned char> out;
    const std::uint32_t dataBytes = std::uint32_t(interleaved.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes count: 100
    // samples give 200 + 36 = 236.
    put32(out, dataBytes + 36);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, std::uint16_t(channels));
    put32(out, std::uint32_t(sampleRate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    put32(out, std::uint32_t(sampleRate * channels * 2));
    put16(out, std::uint16_t(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    // Clamped before scaling, as 1.5 would become about 49150 and wrap in 16 bits. The lowest
    // value written is -32767.
    for (float v : interleaved)
        put16(out, std::uint16_t(std::int16_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f))));
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // Also false when the file could not be opened, since the stream stays failed.
    return bool(f);
}

ParsedWav readWav44(const std::string& path)
{
    ParsedWav w;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return w;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    w.fileSize = (long long)bytes.size();
    // The length test comes first so the comparisons stay inside the buffer. An extra chunk before
    // "data" moves it off offset 36 and leaves ok false, with only fileSize filled in.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0
        || std::memcmp(bytes.data() + 12, "fmt ", 4) != 0 || std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return w;
    const unsigned char* p = bytes.data();
    w.riffSize = get32(p + 4);
    w.formatTag = get16(p + 20);
    w.channels = get16(p + 22);
    w.sampleRate = int(get32(p + 24));
    w.byteRate = get32(p + 28);
    w.blockAlign = get16(p + 32);
    w.bitsPerSample = get16(p + 34);
    w.dataSize = get32(p + 40);
    // Runs to the end of the file and not to dataSize, so a test can compare the two. An odd last
    // byte is dropped.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        w.samples.push_back(std::int16_t(get16(p + i)));
    w.ok = true;
    return w;
}

std::vector<float> toFloats(const std::vector<std::int16_t>& samples)
{
    std::vector<float> out;
    out.reserve(samples.size());
    for (auto s : samples)
        out.push_back(float(s) / 32767.0f);
    return out;
}

std::string makeTempFolder(const std::string& tag)
{
    std::string pattern = "/tmp/tv-" + tag + "-XXXXXX";
    // mkdtemp changes the name in place and needs a terminated, writable buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& path)
{
    // The prefix matches what makeTempFolder produces; its empty result after a failure is turned
    // away here too.
    if (path.rfind("/tmp/tv-", 0) != 0)
        return; // only ever our own folders
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", path.c_str());
}
