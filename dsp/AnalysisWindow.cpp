/*
 * Tabulates the sine coefficients once, then multiplies blocks by them in place; a length of zero
 * or less leaves an empty table.
 */
#include "AnalysisWindow.h"

#include "MathConstants.h"

#include <cmath>

AnalysisWindow::AnalysisWindow(int length)
    : coefficients_(length > 0 ? length : 0)
{
    for (int i = 0; i < length; ++i)
        coefficients_[i] = std::sqrt(2.0) * std::sin((i + 0.5) * kPi<double> / length);
}

void AnalysisWindow::apply(double* x) const
{
    const int n = length();
    for (int i = 0; i < n; ++i)
        x[i] *= coefficients_[i];
}
