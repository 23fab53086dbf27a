#pragma once

// The one value of pi in the signal code, in each precision it is used in.
// As a float it is 3.1415927f, the value the single-precision analyses (the
// phase vocoder, the display spectrum) have their windows and phases built
// with; twice it, 6.2831855f, is exact in float.
template <typename Real>
inline constexpr Real kPi = Real(3.14159265358979323846);
