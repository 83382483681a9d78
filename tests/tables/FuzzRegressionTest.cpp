// The tab-table and cell number fuzz entries on the inputs found by fuzzing
// and on their seeds (see FuzzCases.h).
#include "CellNumberFuzz.h"
#include "FuzzCases.h"
#include "TabTableFuzz.h"

TEST(FuzzRegression, TabTableCases) { runFuzzCases("tab_table", fuzzTabTable); }

TEST(FuzzRegression, CellNumberCases) { runFuzzCases("cell_number", fuzzCellNumber); }
