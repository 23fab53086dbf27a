#pragma once

// What both fuzz targets share: a private scratch folder for the file under
// test (the readers take paths, as the application gives them) and a check
// that ends the run loudly, so libFuzzer and the regression driver alike
// report a broken promise as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

namespace fuzzsupport {

// A folder of this process's own, removed when the process ends.
const std::string& scratchFolder();

// Replaces the file with the bytes; aborts when that fails (a full /tmp
// would otherwise look like a finding-free run).
void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzzsupport
