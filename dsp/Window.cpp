/*
 * Tabulates a sine curve at construction and multiplies samples by it in place; lengths below 1
 * give an empty table.
 */
#include "Window.h"

#include "MathConstants.h"

#include <cmath>

WINDOW::WINDOW(int length)
    : coefficients(length > 0 ? length : 0)
{
    for (int i = 0; i < length; ++i)
        coefficients[i] = std::sqrt(2.0) * std::sin((i + 0.5) * kPi<double> / length);
}

void WINDOW::apply(double* x) const
{
    const int n = length();
    for (int i = 0; i < n; ++i)
        x[i] *= coefficients[i];
}
