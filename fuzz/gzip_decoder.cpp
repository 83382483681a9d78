// libFuzzer program: GzipDecoder, whole and in pieces (DecoderRuns.h).
#include "DecoderRuns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    compareDecoderRuns(data, size, [](const char* d, size_t n, size_t piece) {
        KeptBytes kept;
        GzipDecoder decoder(kept);
        DecoderRun run;
        if (!decoder.begin()) abort();
        run.ok = true;
        // With n 10 and piece 4 the feeds get 4, 4 and 2 bytes. A refused piece ends the loop, so
        // bytes and reason stay those of the failure.
        for (size_t at = 0; at < n && run.ok; at += piece)
            run.ok = decoder.feed(d + at, std::min(piece, n - at));
        // Truncation makes no feed fail, so it is asked for here.
        if (run.ok && decoder.endedInsideMember()) run.ok = false;
        run.bytes = kept.bytes;
        run.reason = decoder.reason();
        return run;
    });
    return 0;
}
