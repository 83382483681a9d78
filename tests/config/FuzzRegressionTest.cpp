// The configuration fuzz entry on the inputs found by fuzzing and on its
// seeds (see FuzzCases.h).
#include "ConfigFuzz.h"
#include "FuzzCases.h"

TEST(FuzzRegression, ConfigCases) { runFuzzCases("config", fuzzConfig); }
