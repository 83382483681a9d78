// libFuzzer program: the tab-table parser (TabTableFuzz.h).
#include "TabTableFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzTabTable(data, size);
    return 0;
}
