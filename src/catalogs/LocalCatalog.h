// LocalCatalog: a catalog whose data is a tab-table file on this machine.
//
// The whole file is held in memory as the catalog's column information and
// queries are evaluated over it (QueryResult::query). The file is read again,
// whole, when it changes on disk: a new modification time (to the
// nanosecond), size or inode. The keyword lines above the file's heading
// update the catalog's entry in header-update mode.
#pragma once

#include <ctime>
#include <sys/types.h>

#include "catalogs/AstroCatalog.h"

class LocalCatalog : public AstroCatalog {
public:
    // Reads the file named by the entry's url; status() is 1 when it could
    // not be read (the reason reported).
    explicit LocalCatalog(CatalogInfoEntry* entry);
    ~LocalCatalog() override;

    // 0 when file begins with a table heading and dashes line, else 1 after
    // reporting why. Reads only the head of the file.
    static int check_table(const char* file);

    int getInfo() override;
    int checkInfo() override;
    int query(AstroQuery& q, const char* outFile, QueryResult& result) override;

    const char* filename() const { return filename_; }

protected:
    // What tells one version of the file from another.
    struct FileStamp {
        time_t sec = 0;
        long nsec = 0;
        off_t size = 0;
        ino_t ino = 0;
        dev_t dev = 0;
        bool operator==(const FileStamp& o) const {
            return sec == o.sec && nsec == o.nsec && size == o.size && ino == o.ino &&
                   dev == o.dev;
        }
    };

    char* filename_;
    FileStamp timestamp_;

private:
    // Reads the file's stamp into stamp; 0, or 1 after reporting
    // "can't access file: <name>".
    int statFile(FileStamp& stamp) const;
    // Parses the file's bytes into the column information and applies its
    // header to the entry; 0, or 1 after reporting.
    int loadFile();
};
