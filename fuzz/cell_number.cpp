// libFuzzer program: the table cell number readers (CellNumberFuzz.h).
#include "CellNumberFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzCellNumber(data, size);
    return 0;
}
