#pragma once

#include <vector>

// Finds the pitch period of a frame of speech in the time domain, by the
// normalised square difference function (NSDF):
//
//   n(t) = 2 * sum x[j] x[j+t] / sum (x[j]^2 + x[j+t]^2),  -1 <= n(t) <= 1,
//
// whose first strong maximum sits at the period. The search runs on a
// low-passed copy decimated to about 5 kHz, where the lowest voices' periods
// are a few dozen lags and the formants above 2.5 kHz (or their absence, in a
// band-limited signal) no longer matter; the peak is then refined on the
// full-rate frame.
//
// Unlike a cepstrum of a frame that holds only three or four periods of a
// low male voice, the NSDF needs just two periods in the frame and does not
// care how much of the spectrum is empty.
//
// Threads: init on a setup thread; detect on the audio callback (it
// allocates nothing).
class PeriodDetector {
public:
    // frameLength: samples handed to detect; periods from minPeriod to
    // maxPeriod (full-rate samples) are considered.
    void init(int frameLength, int sampleRate, int minPeriod, int maxPeriod);

    // The period in samples, or 0 when the frame has no clear periodicity
    // (noise, silence, a period outside the range) or is less periodic than
    // minClarity.
    int detect(const float* frame, float minClarity = kMinClarity);

    // After detect on the same frame (and only then): the period at the
    // NSDF's strongest maximum between expected / ratio and expected * ratio,
    // or 0 when there is none or it is less periodic than minClarity (the
    // last result then stands).
    int periodNear(const float* frame, int expected, float ratio, float minClarity);

    // After detect: how well the last frame (low-passed) repeats after
    // `period` samples, by the NSDF at the nearest decimated lag; 0 beyond
    // the lags searched.
    float repeatsAfter(int period) const;

    // The last period found, with its fraction of a sample.
    float refinedPeriod() const { return refined_; }

    // How periodic the last frame was: the NSDF at the chosen period (0 .. 1).
    float clarity() const { return clarity_; }

    // A frame counts as periodic from this clarity on.
    static constexpr float kMinClarity = 0.55f;

private:
    void decimate(const float* frame);
    void coarseNsdf();
    int pickCoarseLag(float* refinedLag);
    int refine(const float* frame, float coarse, float minClarity);
    float fullRateNsdf(const float* frame, int lag) const;

    int frameLength_ = 0;
    int factor_ = 1;          // decimation factor
    int length_ = 0;          // decimated samples
    int minLag_ = 1, maxLag_ = 1;  // coarse lag range
    int minPeriod_ = 1, maxPeriod_ = 1;
    float clarity_ = 0.0f;
    float refined_ = 0.0f;
    std::vector<double> squares_; // running sums of the full-rate frame's squares
    std::vector<float> low_;   // decimated frame
    std::vector<float> nsdf_;  // coarse NSDF, index = lag
};
