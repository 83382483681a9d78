// Compressed files made by the tests: gzip with zlib, Unix compress (.Z)
// with libarchive's "compress" write filter and the raw format.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

inline void writeGzip(const std::string& path, const std::string& data, const char* mode = "wb") {
    gzFile g = gzopen(path.c_str(), mode);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(gzwrite(g, data.data(), unsigned(data.size())), int(data.size()));
    ASSERT_EQ(gzclose(g), Z_OK);
}

// Unix compress (.Z) through libarchive's write filter and the raw format.
inline void writeUnixCompress(const std::string& path, const std::string& data) {
    struct archive* a = archive_write_new();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(archive_write_add_filter_compress(a), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_format_raw(a), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_bytes_in_last_block(a, 1), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK) << archive_error_string(a);
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "data");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, la_int64_t(data.size()));
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
    ASSERT_EQ(archive_write_data(a, data.data(), data.size()), la_ssize_t(data.size()));
    archive_entry_free(e);
    ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
    archive_write_free(a);
}

