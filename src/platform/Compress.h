// Compress: in-place decompression of a file.
//
// Kinds: Unix compress (1, through UnixCompressDecoder), gzip (4, through GzipDecoder: concatenated members are
// decoded one after the other, as gzip does; zero bytes after the last
// member are accepted, any other byte there fails with "trailing garbage
// after the compressed data"; an empty file fails with "the file is
// empty", one cut short with "unexpected end of file (truncated data)").
// H-compress (2) is refused with "H-compress decompression is not
// supported"; compressing (the compress flag 1) is not offered: nothing in
// the system compresses.
//
// The file is decoded through a FileReplacement (a locked, unique companion
// beside the file, given the original's mode, flushed to disk and renamed
// over the original only when decoding succeeded); on any failure the
// companion is removed and the original is left as it was. A symbolic link
// is kept: the file it points to is decompressed. Failures are reported
// through the error record with the file's name, for example
//   "gzip decompression of data.fits failed: incorrect header check".
// The decoded data may be at most CAT_MAX_DECODED_BYTES (see Limits.h):
//   "gzip decompression of F failed: the decompressed data is larger than
//   the limit of N bytes (CAT_MAX_DECODED_BYTES)".
// Unix compress data carries no check of its own: a .Z file cut short
// decodes to the bytes it holds; codes that the format does not allow are
// reported. gzip data is checked (CRC-32 and length of every member).
// The mmap flag is accepted for compatibility and has no effect.
#pragma once

class Compress {
public:
    enum CompressType {
        NO_COMPRESS = 0,
        UNIX_COMPRESS = 1,
        H_COMPRESS = 2,
        ULDA_COMPRESS = 3,
        GZIP_COMPRESS = 4
    };

    // compressFlag 0 decompresses file in place; returns 0 on success, 1
    // after reporting why. NO_COMPRESS leaves the file alone and returns 0.
    static int compress(const char* file, int type, int compressFlag = 1, int mmapFlag = 1);

    static int decompress(const char* file, int type, int mmapFlag = 1) {
        return compress(file, type, 0, mmapFlag);
    }
};
