#pragma once

// The analysis toolkit has no error channel: a size its tables cannot serve
// is a programming error, so it says what went wrong and ends the process.
// The exit status is a failure status so scripts and test runners see it.
[[noreturn]] void dspFatal(const char* text);
[[noreturn]] void dspFatal(const char* text, int value);
