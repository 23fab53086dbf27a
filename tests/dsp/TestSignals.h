#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace testsignals {

// Sum of sin(2*pi*f0*h*t) * amplitude/h for h = 1 .. harmonics.
std::vector<float> harmonic(int sampleRate, double f0, int harmonics, double amplitude, int length);

// Uniform white noise in -amplitude .. amplitude, repeatable.
std::vector<float> noise(double amplitude, int length, unsigned seed = 12345);

std::vector<float> sine(int sampleRate, double frequency, double amplitude, int length);

// Runs the whole signal (a multiple of blockSize long) through process.
template <typename Shifter>
std::vector<float> runBlocks(Shifter& shifter, const std::vector<float>& in, int blockSize, float factor)
{
    std::vector<float> out(in.size());
    std::vector<float> block(blockSize);
    for (std::size_t at = 0; at + blockSize <= in.size(); at += blockSize) {
        block.assign(in.begin() + at, in.begin() + at + blockSize);
        shifter.process(block.data(), block.data(), factor);
        std::copy(block.begin(), block.end(), out.begin() + at);
    }
    return out;
}

// Magnitude of the signal's DFT at one frequency (Goertzel), Hann-weighted.
double magnitudeAt(const float* x, int length, int sampleRate, double frequency);

// The lowest frequency in fmin .. fmax (step Hz) whose magnitude is a local
// maximum and at least `relative` of the strongest in that range.
double lowestStrongPeak(const float* x, int length, int sampleRate, double fmin, double fmax,
                        double step, double relative);

// The frequency in fmin .. fmax (step Hz) with the largest magnitude.
double strongestFrequency(const float* x, int length, int sampleRate, double fmin, double fmax, double step);

} // namespace testsignals
