// Any bytes named .wav: the reader either refuses them with a reason or
// delivers frames of channel 0 within full scale, never more than asked, and
// reaches the end of the file.

#include "FuzzSupport.h"
#include "WavStream.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kBlock = 512;

void checkAccepted(const WavFormat& f)
{
    FUZZ_CHECK(f.isPcm());
    FUZZ_CHECK(f.channels == 1 || f.channels == 2);
    FUZZ_CHECK(f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32);
    FUZZ_CHECK(f.validBits > 0 && f.validBits <= f.bitsPerSample);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzsupport::scratchFolder() + "/input.wav";
    fuzzsupport::writeFile(path, data, size);

    WavStream wav;
    wav.setDiagnosticsEnabled(false);
    if (!wav.openRead(path)) {
        FUZZ_CHECK(wav.readError() != WavStream::ReadError::None);
        FUZZ_CHECK(!wav.isReadOpen());
        return 0;
    }
    checkAccepted(wav.readFormat());
    FUZZ_CHECK(wav.readDataOffset() >= 12 && wav.readDataOffset() <= static_cast<long long>(size));
    FUZZ_CHECK(wav.reserveFrames(kBlock));

    // Every frame takes at least one byte, so the data runs out within size reads.
    float out[kBlock];
    long long frames = 0;
    for (std::size_t reads = 0;; ++reads) {
        FUZZ_CHECK(reads <= size + 1);
        const int got = wav.read(out, kBlock);
        FUZZ_CHECK(got >= 0 && got <= kBlock);
        for (float v : out)
            FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= 1.01f);
        for (int k = got; k < kBlock; ++k)
            FUZZ_CHECK(out[k] == 0.0f);
        frames += got;
        if (got == 0)
            break;
    }
    FUZZ_CHECK(frames * wav.readFormat().bytesPerFrame() <= static_cast<long long>(size));
    FUZZ_CHECK(wav.closeRead());
    return 0;
}
