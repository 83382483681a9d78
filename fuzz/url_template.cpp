// libFuzzer program: the URL template expander (UrlTemplateFuzz.h).
#include "UrlTemplateFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzUrlTemplate(data, size);
    return 0;
}
