// The URL template and VOTable fuzz entries on the inputs found by fuzzing
// and on their seeds (see FuzzCases.h).
#include "FuzzCases.h"
#include "UrlTemplateFuzz.h"
#include "VOTableFuzz.h"

TEST(FuzzRegression, UrlTemplateCases) { runFuzzCases("url_template", fuzzUrlTemplate); }

TEST(FuzzRegression, VOTableCases) { runFuzzCases("votable", fuzzVOTable); }
