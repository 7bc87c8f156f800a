// The unit system of display and part program; every stored length is in millimetres.
#pragma once

enum TUnits { Metric, Inch };

inline constexpr double MillimetresPerInch = 25.4;
