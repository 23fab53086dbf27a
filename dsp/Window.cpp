#include "Window.h"

#include <cmath>

WINDOW::WINDOW(int length)
    : coefficients(length > 0 ? length : 0)
{
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < length; ++i)
        coefficients[i] = std::sqrt(2.0) * std::sin((i + 0.5) * pi / length);
}

void WINDOW::apply(double* x) const
{
    const int n = length();
    for (int i = 0; i < n; ++i)
        x[i] *= coefficients[i];
}
