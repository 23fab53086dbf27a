#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the fmt chunk of a file being read says.
struct WavFormat {
    static constexpr int kPcmTag = 1;
    static constexpr int kExtensibleTag = 0xFFFE;

    int formatTag = 0;      // 1 = integer PCM; 0xFFFE = extensible, see subFormat
    int subFormat = 0;      // extensible only: the sub-format's tag (1 PCM, 3 float), -1 when not a standard one
    int channels = 0;       // 1 or 2
    int sampleRate = 0;     // Hz
    int bitsPerSample = 0;  // the container: 8, 16, 24 or 32
    int validBits = 0;      // bits that carry the signal, at the top of the container

    // Integer PCM, whichever of the two headers says so.
    bool isPcm() const
    {
        return formatTag == kPcmTag || (formatTag == kExtensibleTag && subFormat == kPcmTag);
    }

    int bytesPerSample() const { return bitsPerSample / 8; }
    int bytesPerFrame() const { return bytesPerSample() * channels; }
};

// Reads channel 0 of a WAV file as floats and writes mono 16-bit WAV files.
// The read side and the write side are independent; the engine keeps one
// object for the play file and another for the record file.
//
// Paths are byte strings in the platform's file-name encoding (what
// QFile::encodeName gives), so names such as "Gravações Tonvera Pro" open
// on every platform. A name that does not end in ".wav" (any letter case) is
// treated as raw 16-bit mono samples without a header, on both sides.
//
// Samples are floats with the nominal range -1.0 .. +1.0.
//
// Threads: not thread-safe. One thread at a time: the engine opens on the GUI
// thread, reads or writes on the audio callback, and closes on whichever thread
// ends the run. After the first read or write of a given size neither side
// allocates again.
class WavStream {
public:
    // Why the last openRead failed.
    enum class ReadError {
        None,
        CannotOpen,              // the file could not be opened; see readSystemError()
        NotAFile,                // a folder, FIFO, device or socket: only regular files are read
        NotWave,                 // no RIFF/WAVE header with a fmt and a data chunk
        UnsupportedFormat,       // not integer PCM (format tag 1, or extensible with the PCM sub-format)
        UnsupportedChannels,     // not 1 or 2 channels
        UnsupportedSampleWidth,  // not 8, 16, 24 or 32 bits
    };

    WavStream() = default;
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // Read side -------------------------------------------------------------

    // Opens a file for reading, closing a file that is still open. Only a
    // regular file is opened, and never by waiting (a FIFO is refused). A WAV file
    // is accepted when its chunks hold an integer PCM fmt chunk (1 or 2
    // channels, 8/16/24/32 bits) followed by a data chunk; other chunks
    // (LIST, fact, ...) anywhere before the data are skipped. Integer PCM in
    // the extensible header (what many tools write beyond 16 bits) reads the
    // same way: the samples sit at the top of their container, the bits
    // below the valid ones are ignored, and the speaker mask is not used.
    bool openRead(const std::string& path);

    // Delivers channel 0 of the next frames into out and returns how many
    // frames came from the file. Fewer than asked (or 0) means the end of the
    // data; the rest of out is then set to 0.
    int read(float* out, int frames);

    // Returns false when nothing was open.
    bool closeRead();

    // Frames of sound the open file holds (the data chunk, or what the file
    // really has when the header's size cannot be trusted); 0 when none is open.
    std::int64_t readTotalFrames() const;
    // Moves the read position to that frame (clamped to 0 .. readTotalFrames()),
    // so the next read starts there. False when nothing is open or the file
    // cannot be repositioned.
    bool seekReadFrame(std::int64_t frame);

    bool isReadOpen() const { return readFile_ != nullptr; }
    bool hasReadHeader() const { return readHasHeader_; }
    const WavFormat& readFormat() const { return readFormat_; }
    // File offset of the first sample byte.
    long long readDataOffset() const { return readDataOffset_; }
    ReadError readError() const { return readError_; }
    // errno of a failed open (ReadError::CannotOpen).
    int readSystemError() const { return readSystemError_; }

    // Write side ------------------------------------------------------------

    // Creates or truncates the file and writes the 44-byte header of a mono
    // 16-bit PCM file at sampleRate. A file still open is closed first.
    bool openWrite(const std::string& path, int sampleRate);

    // Appends frames mono samples, clipped to -1.0 .. +1.0 and truncated
    // toward zero to 16 bits. The caller's buffer is left as it was.
    // Returns false when not all of them reached the file.
    bool write(const float* values, int frames);

    // Fills the sizes into the header and closes the file. Until this runs
    // the header holds data size 0. Returns false when nothing was open or
    // the header or the close failed (the file is closed all the same).
    bool closeWrite();

    bool isWriteOpen() const { return writeFile_ != nullptr; }
    std::uint32_t writtenDataBytes() const { return writeDataBytes_; }

    // Sizes the conversion buffer for calls of up to `frames` frames on the
    // open side(s), so that read and write never allocate afterwards (they run
    // on the audio thread). Call after opening; false when memory is short.
    bool reserveFrames(int frames);

    // The low-level diagnostics ("Formato de audio nao suportado: %i",
    // "memoria insuficiente") go to the standard error stream unless a
    // caller that reports failures itself turns them off.
    void setDiagnosticsEnabled(bool on) { diagnostics_ = on; }

private:
    bool openRegularFile(const std::string& path);
    bool readWaveHeader();
    bool fail(ReadError error);
    bool ensureBuffer(std::size_t bytes);
    void releaseBufferIfUnused();
    bool readFmt(std::uint32_t size);
    void convertChannel0(float* out, int frames) const;

    std::FILE* readFile_ = nullptr;
    std::FILE* writeFile_ = nullptr;

    bool readHasHeader_ = false;
    WavFormat readFormat_;
    std::uint32_t readPaddingMask_ = 0xFFFFFFFFu;  // clears the bits below the valid ones
    long long readDataOffset_ = 0;
    bool readLimited_ = false;             // the data chunk's size is trustworthy
    std::uint64_t readRemainingBytes_ = 0;  // of the data chunk, when limited
    std::uint64_t readDataBytes_ = 0;       // the sound's bytes, as readTotalFrames counts them
    ReadError readError_ = ReadError::None;
    int readSystemError_ = 0;

    bool writeHasHeader_ = false;
    int writeSampleRate_ = 0;
    std::uint32_t writeDataBytes_ = 0;

    // Shared by both sides; grows to the largest block, then is reused.
    std::vector<unsigned char> buffer_;
    bool diagnostics_ = true;
};
