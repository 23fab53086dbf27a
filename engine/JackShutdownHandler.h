#pragma once

#include <atomic>

class RtAudio;

// Takes the JACK server's shutdown notice away from RtAudio.
//
// RtAudio 5.2 answers the notice by starting a thread that closes the JACK
// client at once, while JACK's notification thread is still inside RtAudio's
// handler. Closing a client cancels that notification thread
// asynchronously, and a cancel that lands in C++ code between two calls
// aborts the whole program (std::terminate): a program whose server died
// would, now and then, crash instead of saying so.
//
// After this, the notice only sets `failed`; the owner of the stream sees it
// and closes the stream from its own thread later, when JACK's thread has
// long left the handler.
//
// Call on the thread that opened the stream, after openStream() and before
// startStream() (JACK takes callbacks only before a client is activated).
// Returns false, changing nothing, when the stream is not a JACK one or this
// RtAudio is not a version whose insides are known; RtAudio's own handling
// then stays. `failed` must outlive the stream.
bool takeJackShutdownNotice(RtAudio& audio, std::atomic<bool>& failed);
