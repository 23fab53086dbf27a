/*
 * Writes one line to stderr, then exits without unwinding the caller's stack.
 */
#include "FatalError.h"

#include <cstdio>
#include <cstdlib>

void dspFatal(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

void dspFatal(const char* text, int value)
{
    // Nothing separates the two: "init:" with 100 prints "init:100".
    std::fprintf(stderr, "%s%d\n", text, value);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}
