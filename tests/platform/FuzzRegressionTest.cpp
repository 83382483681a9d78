// The platform fuzz entries on the inputs found by fuzzing and on their
// seeds (see FuzzCases.h).
#include "FuzzCases.h"
#include "SexagesimalFuzz.h"
#include "ShortestNumberFuzz.h"

TEST(FuzzRegression, SexagesimalCases) { runFuzzCases("sexagesimal", fuzzSexagesimal); }

TEST(FuzzRegression, ShortestNumberCases) { runFuzzCases("shortest_number", fuzzShortestNumber); }
