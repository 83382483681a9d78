// AngleUnits: the angle conversions of the coordinate code.
#pragma once

namespace coords {

inline constexpr double PI = 3.14159265358979323846;
// Degrees to radians and back.
inline constexpr double D2R = PI / 180.0;
inline constexpr double R2D = 180.0 / PI;
// Arcseconds to radians.
inline constexpr double AS2R = PI / (180.0 * 3600.0);

}  // namespace coords
