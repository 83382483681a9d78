// The URL template fuzz entry on the inputs found by fuzzing and on its
// seeds (see FuzzCases.h).
#include "FuzzCases.h"
#include "UrlTemplateFuzz.h"

TEST(FuzzRegression, UrlTemplateCases) { runFuzzCases("url_template", fuzzUrlTemplate); }
