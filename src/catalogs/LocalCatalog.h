// LocalCatalog: a catalog whose data is a tab-table file on this machine.
//
// The whole file is held in memory as the catalog's column information and
// queries are evaluated over it (QueryResult::query). The file is read again,
// whole, when it changes on disk: a new modification time (to the
// nanosecond), size or inode. The keyword lines above the file's heading
// update the catalog's entry in header-update mode.
//
// A local name server looks an id up by name, under the rule of
// ObjectName.h ("m 31" finds "M31", "NGC 224" finds "NGC0224"), through an
// index of the names made at the first lookup after each read of the file.
// Other local catalogs match an id exactly, as their table search does.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <sys/types.h>

#include "catalogs/AstroCatalog.h"

class ObjectNameIndex;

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
    std::string closestNames(const char* name) override;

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
    // True when this is a name server whose table in memory has the entry's
    // id column, the names that a query's id is looked up in.
    bool hasNames() const;
    // The index of the names in the id column of the table in memory, made
    // when there is none.
    const ObjectNameIndex& names();
    // Fills result with the rows named q's id (see ObjectNameIndex::
    // rowsNamed), sorted and cut as q says, saved to outFile when not null.
    // Returns 0, or 1 after reporting.
    int queryByName(const AstroQuery& q, const char* outFile, QueryResult& result);

    // Of the table in memory; null until a lookup by name needs it.
    std::unique_ptr<ObjectNameIndex> names_;
};
