/*
 * Reads sound files as mono float samples and writes 16-bit mono recordings, each side with its
 * own file handle. openRead() settles the format, the start of the samples and how far they reach;
 * read() and seekReadFrame() then rely on those values. openWrite() puts down a header with zero
 * sizes, write() appends samples and counts their bytes, and closeWrite() fills in the sizes. Both
 * sides convert through the one buffer_, so a read and a write must not overlap. Names not ending
 * in .wav are treated as bare samples without a header.
 */
#include "WavStream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHeaderBytes = 44;
constexpr int kChunkHeaderBytes = 8;

// Files past 2 GiB are repositioned correctly too.
int seekFromStart(std::FILE* file, long long offset)
{
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET);
#else
    return fseeko(file, off_t(offset), SEEK_SET);
#endif
}

constexpr int kPcmFmtBytes = 16;
constexpr int kExtensibleFmtBytes = 40;  // 16 + cbSize + valid bits + speaker mask + sub-format GUID
// Bytes 4..15 of every standard sub-format GUID; bytes 0..3 hold the format tag.
constexpr unsigned char kSubFormatGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                  0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - 36u;  // RIFF size must fit 32 bits

// The factors map full scale of each width to 1.0 (the positive maximum).
constexpr float kScale8 = 0.007874016f;         // 1 / 127
// The most negative code lands just below -1: -32768 gives about -1.00003.
constexpr float kScale16 = 0.0000305185094f;    // 1 / 32767
// Double, because a 32-bit sample has more digits than a float holds; the product is rounded to
// float once, at the end.
constexpr double kScale24 = 1.0 / 8388607.0;
constexpr double kScale32 = 1.0 / 2147483647.0;

bool endsWithWav(const std::string& path)
{
    // Upper and lower case both match. The cast to unsigned char matters, since tolower is
    // undefined for negative char values.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".wav";
}

std::uint32_t u32le(const unsigned char* p)
{
    // Each byte is widened before its shift, so a high top byte never reaches the sign bit of an
    // int.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

std::uint16_t u16le(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void putU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void putU16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

bool hasId(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// riffBytes stays 0 until the close, like the data size, so an unfinished
// file is recognisable as such.
void makeHeader(unsigned char* h, int sampleRate, std::uint32_t riffBytes, std::uint32_t dataBytes)
{
    const std::uint32_t rate = static_cast<std::uint32_t>(sampleRate);
    std::memcpy(h, "RIFF", 4);
    putU32(h + 4, riffBytes);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    putU32(h + 16, kPcmFmtBytes);
    putU16(h + 20, 1);  // PCM
    putU16(h + 22, 1);  // mono
    putU32(h + 24, rate);
    // Bytes per second, then bytes per frame and bits per sample: 44100 Hz gives 88200, 2 and 16.
    putU32(h + 28, rate * 2);
    putU16(h + 32, 2);
    putU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    putU32(h + 40, dataBytes);
}

// Clips to full scale and truncates toward zero, as the recordings always have.
std::int16_t toPcm16(float v)
{
    // NaN fails both comparisons and so reaches the last branch; converting it to an integer would
    // be undefined.
    if (v > 1.0f)
        v = 1.0f;
    else if (v < -1.0f)
        v = -1.0f;
    else if (v != v)  // NaN
        v = 0.0f;
    // 0.5 gives 16383.5 and is stored as 16383. -1 gives -32767, so -32768 is never written.
    return static_cast<std::int16_t>(v * 32767.0);
}

std::int32_t s24le(const unsigned char* p)
{
    // Bit 23 is the sign and is copied into the top byte: FF FF FF becomes 0xFFFFFFFF, which is
    // -1.
    std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    if (v & 0x800000u)
        v |= 0xFF000000u;
    return static_cast<std::int32_t>(v);
}

}  // namespace

WavStream::~WavStream()
{
    // closeWrite() also completes the header of a recording that is still open.
    closeRead();
    closeWrite();
}

// ---------------------------------------------------------------- read side

bool WavStream::openRead(const std::string& path)
{
    // Everything known about the previous file is reset before the first possible failure, so the
    // error and format read afterwards belong to this path. A padding mask of all ones leaves
    // samples unchanged.
    closeRead();
    readError_ = ReadError::None;
    readSystemError_ = 0;
    readHasHeader_ = false;
    readFormat_ = WavFormat{};
    readPaddingMask_ = 0xFFFFFFFFu;
    readDataOffset_ = 0;
    readLimited_ = false;
    readRemainingBytes_ = 0;
    readDataBytes_ = 0;

    if (path.empty())
        return fail(ReadError::CannotOpen);
    if (!openRegularFile(path))
        return false;
    if (!endsWithWav(path)) {
        // Raw samples: 16-bit mono, the form the writer gives such names.
        readFormat_.formatTag = WavFormat::kPcmTag;
        readFormat_.channels = 1;
        readFormat_.bitsPerSample = readFormat_.validBits = 16;
        // The length serves only the frame total. If it cannot be found the total stays 0, yet
        // read() still works, because readLimited_ is false and reading runs to the end of the
        // file.
        if (std::fseek(readFile_, 0, SEEK_END) == 0) {
            const long long fileBytes = std::ftell(readFile_);
            readDataBytes_ = fileBytes > 0 ? std::uint64_t(fileBytes) : 0;
        }
        if (std::fseek(readFile_, 0, SEEK_SET) != 0)
            return fail(ReadError::CannotOpen);
        return true;
    }
    return readWaveHeader();
}

#ifdef _WIN32
bool WavStream::openRegularFile(const std::string& path)
{
    readFile_ = std::fopen(path.c_str(), "rb");
    if (!readFile_) {
        readSystemError_ = errno;
        return fail(ReadError::CannotOpen);
    }
    return true;
}
#else
// Opens without waiting (opening a FIFO for reading waits for a writer, for
// ever if none comes) and reads only regular files.
bool WavStream::openRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        readSystemError_ = errno;
        return fail(ReadError::CannotOpen);
    }
    struct stat info {};
    // The present flags are fetched so that only O_NONBLOCK is taken away; later reads then wait
    // for data in the usual way.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        // A failed status or flag call ends here too, with readSystemError_ left at 0.
        return fail(ReadError::NotAFile);
    }
    // From here the FILE owns the descriptor and fclose closes both; until then each failure must
    // close fd itself.
    readFile_ = ::fdopen(fd, "rb");
    if (!readFile_) {
        // errno is saved before close, which may change it.
        readSystemError_ = errno;
        ::close(fd);
        return fail(ReadError::CannotOpen);
    }
    return true;
}
#endif

// A file that failed to open is closed at once, so a later read delivers
// nothing; the format read so far stays available to explain the failure.
bool WavStream::fail(ReadError error)
{
    if (readFile_) {
        std::fclose(readFile_);
        // Must be null before the release, which frees the buffer only when neither side has a
        // file.
        readFile_ = nullptr;
        releaseBufferIfUnused();
    }
    readError_ = error;
    return false;
}

// Walks the RIFF chunks up to the data chunk. Samples are then read from the
// data chunk's start, so metadata chunks before it are never heard as sound.
bool WavStream::readWaveHeader()
{
    unsigned char riff[12];
    // The file length bounds the walk and later shows whether the data chunk's claimed size can be
    // true.
    if (std::fseek(readFile_, 0, SEEK_END) != 0)
        return fail(ReadError::NotWave);
    const long long fileBytes = std::ftell(readFile_);
    if (fileBytes < 0 || std::fseek(readFile_, 0, SEEK_SET) != 0
        || std::fread(riff, 1, sizeof riff, readFile_) != sizeof riff || !hasId(riff, "RIFF")
        || !hasId(riff + 8, "WAVE"))
        return fail(ReadError::NotWave);

    bool haveFmt = false;
    long long pos = sizeof riff;
    for (;;) {
        unsigned char chunk[kChunkHeaderBytes];
        // A file without a data chunk ends here, once no further chunk header fits.
        if (pos + kChunkHeaderBytes > fileBytes || std::fseek(readFile_, long(pos), SEEK_SET) != 0
            || std::fread(chunk, 1, sizeof chunk, readFile_) != sizeof chunk)
            return fail(ReadError::NotWave);
        const std::uint32_t size = u32le(chunk + 4);
        if (hasId(chunk, "fmt ")) {
            // readFmt() has already recorded the error and closed the file, so calling fail()
            // again would replace its reason.
            if (!readFmt(size))
                return false;
            haveFmt = true;
        } else if (hasId(chunk, "data")) {
            // Without a format first, the samples that follow could not be interpreted.
            if (!haveFmt)
                return fail(ReadError::NotWave);
            readDataOffset_ = pos + kChunkHeaderBytes;
            // A recording cut short keeps data size 0 and a streamed file may
            // claim more than it holds: both are read to the end of the file.
            const long long available = fileBytes - readDataOffset_;
            // With 1000 bytes available, a size of 600 limits reading to 600, so chunks behind the
            // samples are not heard. A size of 0 or 1500 sets no limit, and the total becomes
            // 1000.
            readLimited_ = size > 0 && static_cast<long long>(size) <= available;
            readRemainingBytes_ = size;
            readDataBytes_ = readLimited_ ? size : std::uint64_t(std::max(available, 0LL));
            break;
        }
        // A fmt chunk of 16 bytes at 12 leads to 36; a chunk of 5 bytes there leads to 50, its pad
        // byte included. The next round seeks to pos, so it does not matter how much of a chunk
        // was read. Each round advances by at least 8, so the walk ends.
        pos += kChunkHeaderBytes + static_cast<long long>(size) + (size & 1u);  // chunks are word aligned
    }

    if (readFormat_.channels != 1 && readFormat_.channels != 2)
        return fail(ReadError::UnsupportedChannels);
    const int bits = readFormat_.bitsPerSample;
    // Only whole widths of 1 to 4 bytes pass, which the switch in convertChannel0() relies on.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail(ReadError::UnsupportedSampleWidth);
    if (std::fseek(readFile_, long(readDataOffset_), SEEK_SET) != 0)
        return fail(ReadError::NotWave);
    readHasHeader_ = true;
    return true;
}

// The fmt chunk at the read position, size bytes long.
bool WavStream::readFmt(std::uint32_t size)
{
    unsigned char fmt[kExtensibleFmtBytes] = {};
    // A plain 16-byte chunk leaves the rest of fmt zero; of a chunk longer than 40 bytes only the
    // first 40 are read, and the walk skips the remainder.
    const std::size_t wanted = std::min<std::uint32_t>(size, sizeof fmt);
    if (size < kPcmFmtBytes || std::fread(fmt, 1, wanted, readFile_) != wanted)
        return fail(ReadError::NotWave);
    WavFormat& f = readFormat_;
    f.formatTag = u16le(fmt);
    f.channels = u16le(fmt + 2);
    // Capped at the largest int, so a huge rate in the file cannot turn negative.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(u32le(fmt + 4), 0x7FFFFFFF));
    f.bitsPerSample = u16le(fmt + 14);
    f.validBits = f.bitsPerSample;
    if (f.formatTag == WavFormat::kExtensibleTag) {
        if (size < kExtensibleFmtBytes)
            return fail(ReadError::NotWave);
        // The sub-format counts only when the GUID's tail is the standard one and the code fits a
        // 16-bit tag: code 1 with that tail gives 1, any other tail gives -1.
        const std::uint32_t code = u32le(fmt + 24);
        const bool standard = std::memcmp(fmt + 28, kSubFormatGuidTail, sizeof kSubFormatGuidTail) == 0;
        f.subFormat = standard && code <= 0xFFFFu ? static_cast<int>(code) : -1;
    }
    if (!f.isPcm()) {
        if (diagnostics_)
            std::fprintf(stderr, "Formato de audio nao suportado: %i\n", f.subFormat > 0 ? f.subFormat : f.formatTag);
        return fail(ReadError::UnsupportedFormat);
    }
    if (f.formatTag == WavFormat::kExtensibleTag) {
        // The valid bits may be fewer than the container's, never more.
        const int valid = u16le(fmt + 18);
        if (valid > f.bitsPerSample)
            return fail(ReadError::NotWave);
        if (valid > 0)  // 0: not stated, the whole container
            f.validBits = valid;
    }
    const int padding = f.bitsPerSample - f.validBits;
    // The unused low bits are masked off: 24 valid bits in a 32-bit container leave a padding of 8
    // and the mask 0xFFFFFF00. A shift by 32 would be undefined, hence the upper bound.
    if (padding > 0 && padding < 32)
        readPaddingMask_ = ~((std::uint32_t(1) << padding) - 1);
    return true;
}

int WavStream::read(float* out, int frames)
{
    // In this case out is left untouched. Otherwise all `frames` values are set, with silence
    // after the last sample read.
    if (!readFile_ || frames <= 0)
        return 0;
    const int bytes = readFormat_.bytesPerSample();
    const int channels = readFormat_.channels;
    // Counted in single samples, not frames: 512 stereo frames are 1024.
    std::size_t wanted = static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames);
    if (readLimited_)
        wanted = std::min<std::uint64_t>(wanted, readRemainingBytes_ / bytes);

    std::size_t got = 0;
    // If the buffer cannot grow, got stays 0 and the whole block becomes silence. Calling
    // reserveFrames() beforehand keeps the allocation out of this call.
    if (wanted > 0 && ensureBuffer(wanted * bytes))
        got = std::fread(buffer_.data(), bytes, wanted, readFile_);
    if (readLimited_)
        readRemainingBytes_ -= got * bytes;

    // An incomplete last frame is dropped: 5 stereo samples make 2 frames.
    const int framesRead = static_cast<int>(got / channels);
    convertChannel0(out, framesRead);
    std::fill(out + framesRead, out + frames, 0.0f);
    return framesRead;
}

std::int64_t WavStream::readTotalFrames() const
{
    // Whole frames only: 1001 bytes of 16-bit stereo are 250 frames. The test below also keeps a
    // zero frame size out of the division.
    const int bytesPerFrame = readFormat_.bytesPerFrame();
    if (!readFile_ || bytesPerFrame <= 0)
        return 0;
    return std::int64_t(readDataBytes_ / std::uint64_t(bytesPerFrame));
}

bool WavStream::seekReadFrame(std::int64_t frame)
{
    if (!readFile_)
        return false;
    // Positions outside the sound are pulled to its nearest end. The total itself is allowed and
    // stands just behind the last frame, where a limited read returns 0.
    const std::int64_t target = std::clamp<std::int64_t>(frame, 0, readTotalFrames());
    const std::uint64_t offsetBytes = std::uint64_t(target) * std::uint64_t(readFormat_.bytesPerFrame());
    if (seekFromStart(readFile_, readDataOffset_ + static_cast<long long>(offsetBytes)) != 0)
        return false;
    // Reset only after the seek succeeded, so the count matches the file position. Frame 100 of a
    // 4000-byte 16-bit stereo chunk lies 400 bytes in and leaves 3600.
    if (readLimited_)
        readRemainingBytes_ = readDataBytes_ - offsetBytes;
    return true;
}

void WavStream::convertChannel0(float* out, int frames) const
{
    const int bytes = readFormat_.bytesPerSample();
    // The step covers a whole frame while only its first sample is converted, so a second channel
    // is skipped, not mixed in.
    const std::size_t stride = static_cast<std::size_t>(bytes) * readFormat_.channels;
    const unsigned char* p = buffer_.data();
    const std::uint32_t mask = readPaddingMask_;
    for (int k = 0; k < frames; ++k, p += stride) {
        switch (bytes) {
        case 1:
            // 8-bit samples are unsigned around 128: 128 gives 0 and 255 gives 127 / 127 = 1.
            out[k] = static_cast<float>(int(p[0] & mask) - 128) * kScale8;
            break;
        case 2:
            // The mask makes the value unsigned 32-bit; the cast back to 16 bits restores the
            // sign, so 0x8000 is -32768.
            out[k] = static_cast<float>(static_cast<std::int16_t>(u16le(p) & mask)) * kScale16;
            break;
        case 3:
            out[k] = static_cast<float>(static_cast<std::int32_t>(std::uint32_t(s24le(p)) & mask) * kScale24);
            break;
        default:
            out[k] = static_cast<float>(static_cast<std::int32_t>(u32le(p) & mask) * kScale32);
            break;
        }
    }
}

bool WavStream::closeRead()
{
    // False also when nothing was open. The format of the last file is kept.
    if (!readFile_)
        return false;
    const bool closed = std::fclose(readFile_) == 0;
    readFile_ = nullptr;
    readHasHeader_ = false;
    releaseBufferIfUnused();
    return closed;
}

// --------------------------------------------------------------- write side

bool WavStream::openWrite(const std::string& path, int sampleRate)
{
    // A recording still open is completed first, before its size and rate are overwritten. The
    // rate is kept because closeWrite() builds the whole header again.
    closeWrite();
    writeHasHeader_ = false;
    writeDataBytes_ = 0;
    writeSampleRate_ = sampleRate;
    if (path.empty())
        return false;
    writeFile_ = std::fopen(path.c_str(), "wb");
    if (!writeFile_)
        return false;
    if (!endsWithWav(path))
        return true;  // raw 16-bit samples

    unsigned char header[kHeaderBytes];
    makeHeader(header, sampleRate, 0, 0);
    // Flushed at once: a full disk shows here, and the file is a valid
    // (empty) WAV file from the start.
    if (std::fwrite(header, 1, sizeof header, writeFile_) != sizeof header
        || std::fflush(writeFile_) != 0) {
        std::fclose(writeFile_);
        writeFile_ = nullptr;
        return false;
    }
    writeHasHeader_ = true;
    return true;
}

bool WavStream::write(const float* values, int frames)
{
    if (!writeFile_)
        return false;
    if (frames <= 0)
        return true;
    const std::size_t bytes = static_cast<std::size_t>(frames) * 2;
    // Written as a subtraction because the sum could wrap around; the count never exceeds the
    // maximum, so the difference cannot. A block that does not fit is refused whole. Raw files
    // have no such limit.
    if (writeHasHeader_ && bytes > kMaxDataBytes - writeDataBytes_)
        return false;  // the header could no longer describe the file
    if (!ensureBuffer(bytes))
        return false;
    unsigned char* p = buffer_.data();
    for (int i = 0; i < frames; ++i, p += 2)
        putU16(p, static_cast<std::uint16_t>(toPcm16(values[i])));

    const bool ok = std::fwrite(buffer_.data(), 2, frames, writeFile_) == static_cast<std::size_t>(frames);
    // A block that was not written in full is not counted.
    if (ok && writeHasHeader_)
        writeDataBytes_ += static_cast<std::uint32_t>(bytes);
    return ok;
}

bool WavStream::closeWrite()
{
    if (!writeFile_)
        return false;
    bool ok = true;
    if (writeHasHeader_) {
        unsigned char header[kHeaderBytes];
        // One second at 44100 Hz gives a data size of 88200 and a RIFF size of 88236.
        makeHeader(header, writeSampleRate_, writeDataBytes_ + 36, writeDataBytes_);
        ok = std::fseek(writeFile_, 0, SEEK_SET) == 0
             && std::fwrite(header, 1, sizeof header, writeFile_) == sizeof header;
        writeHasHeader_ = false;
    }
    // fclose stands first so that the file is closed even when the header failed. Its result
    // counts, since the last buffered bytes may reach the disk only here.
    ok = (std::fclose(writeFile_) == 0) && ok;
    writeFile_ = nullptr;
    releaseBufferIfUnused();
    return ok;
}

// ------------------------------------------------------------------- buffer

bool WavStream::ensureBuffer(std::size_t bytes)
{
    // The buffer only grows while a file is open. Growing overwrites its contents, so callers ask
    // for room before they fill it.
    if (buffer_.size() >= bytes)
        return true;
    try {
        buffer_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        if (diagnostics_)
            std::fputs("memoria insuficiente\n", stderr);
        return false;
    }
    return true;
}

bool WavStream::reserveFrames(int frames)
{
    if (frames <= 0)
        return true;
    // Call this after opening, since the need depends on which files are open and on the read
    // format. For 512 frames writing takes 1024 bytes and reading 24-bit stereo 3072, so 3072 are
    // reserved; with no file open nothing is.
    std::size_t bytes = 0;
    if (writeFile_)
        bytes = static_cast<std::size_t>(frames) * 2;
    if (readFile_) {
        const std::size_t readBytes = static_cast<std::size_t>(frames)
                                      * static_cast<std::size_t>(readFormat_.channels)
                                      * static_cast<std::size_t>(readFormat_.bytesPerSample());
        bytes = std::max(bytes, readBytes);
    }
    return ensureBuffer(bytes);
}

void WavStream::releaseBufferIfUnused()
{
    // The swap really returns the memory, where clear() would keep the capacity. While one side is
    // still open it keeps the buffer.
    if (!readFile_ && !writeFile_)
        std::vector<unsigned char>().swap(buffer_);
}
