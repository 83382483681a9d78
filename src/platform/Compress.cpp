// Compress: in-place decompression (gzip through GzipDecoder, Unix compress
// through UnixCompressDecoder).
#include "platform/Compress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/ErrorRecord.h"
#include "platform/FileDescriptor.h"
#include "platform/FileReplacement.h"
#include "platform/GzipDecoder.h"
#include "platform/Limits.h"
#include "platform/UnixCompressDecoder.h"

namespace {

// Decodes a compressed file and puts the result in its place. Compress::compress picks the decoder
// by type; gunzip and uncompress then run the same loop, feeding blocks of up to CHUNK bytes from
// InFile to a decoder. Its output goes to DecodedOutput, which counts it against the limit and
// passes it to a FileReplacement. The original is replaced only by commit(), so an earlier return
// leaves it alone. Failures are reported where they are found and travel up as 1.
constexpr size_t CHUNK = 1 << 16;

// An input file opened for reading.
class InFile {
public:
    // Returns 0, or 1 after reporting. st is taken from the descriptor, not the name, so it
    // describes the very file that read() delivers.
    int open(const char* file, struct stat& st) {
        // Without waiting: a named pipe is refused below instead of blocking here.
        fd_.reset(::open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!fd_.valid()) return sys_error("can't open file for decompression: ", file);
        if (::fstat(fd_.get(), &st) != 0) return sys_error("can't read file: ", file);
        if (!S_ISREG(st.st_mode)) return error("not a regular file, can't decompress: ", file);
        return 0;
    }
    ssize_t read(void* buf, size_t n) {
        // A signal may interrupt the read before any data arrives; the callers take a negative
        // count as a failure, so that case is retried here. 0 means end of file.
        for (;;) {
            ssize_t k = ::read(fd_.get(), buf, n);
            if (k < 0 && errno == EINTR) continue;
            return k;
        }
    }

private:
    FileDescriptor fd_;
};

int gzipFailed(const char* file, const char* reason) {
    return fmt_error("gzip decompression of %s failed: %s", file, reason);
}

// Decoded data goes to the file's replacement, at most the decoded-size
// limit of it (a small file may inflate without end).
class DecodedOutput : public GzipSink {
public:
    DecodedOutput(FileReplacement& out, const char* kind, const char* file)
        : out_(out), kind_(kind), file_(file) {}

    // Reads the limit; 0, or 1 after reporting a bad setting.
    int begin() { return sizeLimit(SizeLimit::DecodedReply, limit_); }

    // Appends n bytes; 0, or 1 after reporting (the limit passed, or the
    // write failed).
    int write(const char* data, size_t n) {
        // Subtracting can't overflow, as written_ never passes limit_. With a limit of 100 and 90
        // written, 10 more bytes pass; 11 are refused and none of them is written.
        if (n > limit_ - written_)
            return fmt_error("%s decompression of %s failed: the decompressed data is %s", kind_,
                             file_, beyondSizeLimit(SizeLimit::DecodedReply, limit_).c_str());
        written_ += n;
        return out_.write(data, n);
    }
    bool take(const char* data, size_t n) override { return write(data, n) == 0; }

private:
    FileReplacement& out_;
    const char* kind_;
    const char* file_;
    // 0 until begin() has run, so a write of even one byte before that is refused.
    size_t limit_ = 0;
    size_t written_ = 0;
};

int gunzip(const char* file) {
    InFile in;
    struct stat st;
    // The input is checked before a replacement is begun, so a missing or irregular file costs no
    // lock and no companion.
    if (in.open(file, st)) return 1;
    FileReplacement out;
    if (out.begin(file)) return 1;
    DecodedOutput sink(out, "gzip", file);
    if (sink.begin()) return 1;
    GzipDecoder decoder(sink);
    if (!decoder.begin()) return gzipFailed(file, "can't initialise zlib");

    std::vector<char> buf(CHUNK);
    for (;;) {
        ssize_t n = in.read(buf.data(), buf.size());
        if (n < 0) return sys_error("can't read file: ", file);
        if (n == 0) break;
        if (!decoder.feed(buf.data(), size_t(n))) {
            // An empty reason: the output refused and said why.
            return decoder.reason().empty() ? 1 : gzipFailed(file, decoder.reason().c_str());
        }
    }
    // Reaching the end of the input is not yet success: a file that held nothing or stopped inside
    // a member must not get to commit().
    if (!decoder.anyInput()) return gzipFailed(file, "the file is empty");
    if (decoder.endedInsideMember()) return gzipFailed(file, "unexpected end of file (truncated data)");
    return out.commit();
}

int uncompressFailed(const char* file, const char* reason) {
    return fmt_error("Unix compress decompression of %s failed: %s", file, reason);
}

int uncompress(const char* file) {
    InFile in;
    struct stat st;
    if (in.open(file, st)) return 1;
    if (st.st_size == 0) return uncompressFailed(file, "the file is empty");
    FileReplacement out;
    if (out.begin(file)) return 1;
    DecodedOutput decoded(out, "Unix compress", file);
    if (decoded.begin()) return 1;
    UnixCompressDecoder decoder(decoded);
    std::vector<char> buf(CHUNK);
    for (;;) {
        ssize_t n = in.read(buf.data(), buf.size());
        if (n < 0) return sys_error("can't read file: ", file);
        if (n == 0) break;
        // An empty reason: the output refused and said why.
        if (!decoder.feed(buf.data(), size_t(n)))
            return decoder.reason().empty() ? 1 : uncompressFailed(file, decoder.reason().c_str());
    }
    if (!decoder.finish())
        return decoder.reason().empty() ? 1 : uncompressFailed(file, decoder.reason().c_str());
    return out.commit();
}

}  // namespace

int Compress::compress(const char* file, int type, int compressFlag, int /*mmapFlag*/) {
    if (!file || !*file) return error("no file name given for decompression");
    // Tested before the type, so even NO_COMPRESS fails when compressFlag is set, as it is by
    // default; decompress() passes 0.
    if (compressFlag) return error("compression is not supported, only decompression: ", file);
    switch (type) {
        case NO_COMPRESS:
            return 0;
        case UNIX_COMPRESS:
            return uncompress(file);
        case GZIP_COMPRESS:
            return gunzip(file);
        case H_COMPRESS:
            return error("H-compress decompression is not supported");
        // ULDA_COMPRESS (3) has no case of its own and ends here.
        default:
            return fmt_error("unknown compression type %d for: %s", type, file);
    }
}
