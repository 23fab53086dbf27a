/*
 * Produces spoken test audio as float samples. makeSpeech has espeak-ng write a sentence to a WAV
 * file, reads it, and goes through sox and a second read only when the rate differs from the one
 * wanted. readPcm16Wav walks the file chunk by chunk, so extra chunks before the data do no harm.
 * Failures return false, and the files stay in the caller's folder.
 */
#include "SpeechSample.h"

#include "ChildProcess.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool fail(std::string* error, const std::string& what)
{
    // Returning false lets callers report and leave in one statement; the message is optional.
    if (error)
        *error = what;
    return false;
}

} // namespace

bool readPcm16Wav(const std::string& path, int* rate, std::vector<float>* samples, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail(error, path + " is not a WAV file");

    int channels = 0, bits = 0, format = 0;
    size_t at = 12;
    // Each chunk starts with a 4-byte name and a 4-byte size, and both must fit before they are
    // read.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        // Writers that stream leave the size of the data chunk unset: it then runs to the end.
        size_t size = le32(chunk + 4);
        // In a 1044-byte file whose data chunk starts at 36, a size of 0xFFFFFFFF becomes 1044 -
        // 36 - 8 = 1000.
        if (size > bytes.size() - at - 8)
            size = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            *rate = int(le32(chunk + 12));
            bits = le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk that comes before any fmt chunk still finds format 0 and is refused
            // here.
            if (format != 1 || bits != 16 || channels < 1)
                return fail(error, path + " is not 16-bit PCM");
            // Rounds down, dropping a partial last frame: 1000 bytes of stereo are 250 frames.
            // Only the first channel of each frame is kept.
            const size_t frames = size / (2 * size_t(channels));
            samples->resize(frames);
            for (size_t i = 0; i < frames; ++i)
                (*samples)[i] = float(int16_t(le16(chunk + 8 + i * 2 * size_t(channels)))) / 32768.0f;
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return fail(error, path + " has no data");
}

bool makeSpeech(const std::string& folder, const std::string& sentence, int rate, std::vector<float>* samples,
                std::string* error)
{
    const std::string spoken = folder + "/speech.wav";
    std::string output;
    if (!tvtest::runCapturingOutput({"espeak-ng", "-v", "pt-br", "-s", "150", "-w", spoken, sentence}, 30000, &output,
                                    error))
        return false;

    int spokenRate = 0;
    if (!readPcm16Wav(spoken, &spokenRate, samples, error))
        return false;
    if (spokenRate == rate)
        return true;

    // The output is forced to 16 bits because readPcm16Wav accepts nothing else.
    const std::string resampled = folder + "/speech-" + std::to_string(rate) + ".wav";
    if (!tvtest::runCapturingOutput({"sox", spoken, "-r", std::to_string(rate), "-b", "16", "-c", "1", resampled,
                                     "rate", "-v"},
                                    30000, &output, error))
        return false;
    int resampledRate = 0;
    // Overwrites the samples of the first read with the resampled ones.
    if (!readPcm16Wav(resampled, &resampledRate, samples, error))
        return false;
    return resampledRate == rate || fail(error, "sox did not give " + std::to_string(rate) + " Hz");
}
