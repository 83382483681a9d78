// The sexagesimal fuzz entry on the inputs found by fuzzing and on its
// seeds (see FuzzCases.h).
#include "FuzzCases.h"
#include "SexagesimalFuzz.h"

TEST(FuzzRegression, SexagesimalCases) { runFuzzCases("sexagesimal", fuzzSexagesimal); }
