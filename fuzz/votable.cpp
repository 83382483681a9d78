// libFuzzer program: the VOTable reply converter (VOTableFuzz.h).
#include "VOTableFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzVOTable(data, size);
    return 0;
}
