// libFuzzer program: the sexagesimal readers (SexagesimalFuzz.h).
#include "SexagesimalFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSexagesimal(data, size);
    return 0;
}
