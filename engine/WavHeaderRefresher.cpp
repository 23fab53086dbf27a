/*
 * Counts the frames reported to framesWritten() and, after about a second's worth, measures the
 * file and overwrites the RIFF and data sizes in its 44-byte header. The sizes come from the file
 * length alone, so the frame count decides only when a rewrite happens, not what it says. open()
 * must come first; without a file the other calls do nothing.
 */
#include "WavHeaderRefresher.h"

#include <cstdint>

namespace {

constexpr long kHeaderBytes = 44;
constexpr long kRiffSizeOffset = 4;
constexpr long kDataSizeOffset = 40;

void putLittleEndian32(unsigned char* out, std::uint32_t v)
{
    out[0] = static_cast<unsigned char>(v & 0xFF);
    out[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
    out[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

bool writeAt(std::FILE* f, long offset, std::uint32_t value)
{
    unsigned char bytes[4];
    putLittleEndian32(bytes, value);
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, f) == 4;
}

} // namespace

WavHeaderRefresher::~WavHeaderRefresher()
{
    close();
}

bool WavHeaderRefresher::open(const std::string& path, int sampleRate)
{
    close();
    // This mode needs an existing file and keeps its contents, so the writer must have created it
    // already.
    file_ = std::fopen(path.c_str(), "r+b");
    if (!file_)
        return false;
    // Unbuffered: no buffer gets allocated later on the audio thread, and
    // each field reaches the file the moment it is written.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    framesPerRefresh_ = sampleRate > 0 ? sampleRate : 1;
    framesSinceRefresh_ = 0;
    return true;
}

void WavHeaderRefresher::framesWritten(int frames)
{
    if (!file_ || frames <= 0)
        return;
    framesSinceRefresh_ += frames;
    if (framesSinceRefresh_ < framesPerRefresh_)
        return;
    // The surplus is dropped: at 44100 Hz in blocks of 512, the 87th call reaches 44544 and
    // counting restarts at 0.
    framesSinceRefresh_ = 0;
    refreshNow();
}

void WavHeaderRefresher::refreshNow()
{
    if (!file_ || std::fseek(file_, 0, SEEK_END) != 0)
        return;
    const long length = std::ftell(file_);
    if (length < kHeaderBytes)
        return;
    // Whole 16-bit samples only, and what the 32-bit fields can hold.
    std::uint64_t data = static_cast<std::uint64_t>(length - kHeaderBytes) & ~std::uint64_t(1);
    // The limit is even and leaves room for the 36 header bytes: 4294967258 + 36 = 4294967294.
    const std::uint64_t limit = 0xFFFFFFFFull - 36 - 1;
    if (data > limit)
        data = limit;
    writeAt(file_, kRiffSizeOffset, static_cast<std::uint32_t>(data + 36));
    writeAt(file_, kDataSizeOffset, static_cast<std::uint32_t>(data));
}

void WavHeaderRefresher::close()
{
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
}
