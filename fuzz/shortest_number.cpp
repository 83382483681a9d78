// libFuzzer program: the shortest number writer (ShortestNumberFuzz.h).
#include "ShortestNumberFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzShortestNumber(data, size);
    return 0;
}
