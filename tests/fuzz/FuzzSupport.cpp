/*
 * Gives fuzz code one temporary folder per process and writes input bytes to files by path. A step
 * that fails aborts through FUZZ_CHECK.
 */
#include "FuzzSupport.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fuzzsupport {

namespace {

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp() replaces the X's in place, so the string must be writable.
        std::string pattern = (std::filesystem::temp_directory_path() / "tv-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    // Buffered bytes may fail to reach the disk only here.
    FUZZ_CHECK(std::fclose(f) == 0);
}

}  // namespace fuzzsupport
