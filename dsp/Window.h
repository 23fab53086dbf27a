#pragma once

#include <vector>

// Analysis window. The only type built is the sine window (type 1):
// w[i] = sqrt(2) * sin((i + 0.5) * pi / L), whose squares average to 1 so the
// windowed power keeps the level of the plain signal.
class WINDOW {
public:
    enum Type { Sine = 1 };

    explicit WINDOW(int length);

    // x[i] *= w[i] for i < length.
    void apply(double* x) const;

    int length() const { return static_cast<int>(coefficients.size()); }
    int type() const { return Sine; }
    const double* values() const { return coefficients.data(); }

private:
    std::vector<double> coefficients;
};
