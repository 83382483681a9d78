// libFuzzer program: symbol fields (SymbolFieldFuzz.h).
#include "SymbolFieldFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSymbolField(data, size);
    return 0;
}
