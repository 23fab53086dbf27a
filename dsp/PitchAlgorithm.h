#pragma once

// The two ways the chain can shift the pitch of a voice.
enum class PitchAlgorithm {
    // Grains of the waveform, one voice period apart (TimePitchShifter).
    TimeDomain,
    // A phase vocoder on the spectrum (FreqPitchShifter).
    FrequencyDomain,
};
