// SinCos: the cheap sine and cosine of the radius searches' distance test
// (SearchPlan.cpp), exposed for the tests.
#pragma once

namespace query_detail {

// Sine and cosine of x (|x| < 100) within a few units in the last place.
void sinCos(double x, double& s, double& c);
// The unit vector of a position (right ascension in hours, declination in
// degrees) made with sinCos.
void unitVector(double raHours, double decDeg, double* v);

}  // namespace query_detail
