// libFuzzer program: the configuration reader (ConfigFuzz.h).
#include "ConfigFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzConfig(data, size);
    return 0;
}
