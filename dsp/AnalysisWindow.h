#pragma once

#include <vector>

// Analysis window. The only type built is the sine window (type 1):
// w[i] = sqrt(2) * sin((i + 0.5) * pi / L), whose squares average to 1 so the
// windowed power keeps the level of the plain signal.
class AnalysisWindow {
public:
    enum Type { Sine = 1 };

    explicit AnalysisWindow(int length);

    // x[i] *= w[i] for i < length.
    void apply(double* x) const;

    int length() const { return static_cast<int>(coefficients_.size()); }
    int type() const { return Sine; }
    const double* values() const { return coefficients_.data(); }

private:
    std::vector<double> coefficients_;
};
