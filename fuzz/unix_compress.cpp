// libFuzzer program: UnixCompressDecoder, whole and in pieces
// (DecoderRuns.h).
#include "DecoderRuns.h"
#include "platform/UnixCompressDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    compareDecoderRuns(data, size, [](const char* d, size_t n, size_t piece) {
        KeptBytes kept;
        UnixCompressDecoder decoder(kept);
        DecoderRun run;
        // Starts true so that the loop is entered; an empty input makes no feed and leaves the
        // verdict to finish.
        run.ok = true;
        for (size_t at = 0; at < n && run.ok; at += piece)
            run.ok = decoder.feed(d + at, std::min(piece, n - at));
        // Runs only after feeds that all succeeded, and can still turn the run into a failure.
        if (run.ok) run.ok = decoder.finish();
        run.bytes = kept.bytes;
        run.reason = decoder.reason();
        return run;
    });
    return 0;
}
