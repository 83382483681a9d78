// LocalCatalog: catalogs held in tab-table files, queried in memory.
#include "catalogs/LocalCatalog.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

#include "catalogs/AstroQuery.h"
#include "catalogs/ObjectNameIndex.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/Mem.h"
#include "tables/NullBytes.h"

namespace {

/*
 * requireColumns --
 *   Returns 0 when table has columns, else 1 after reporting that file holds
 *   no heading and dashes line.
 */
int requireColumns(const TabTable& table, const char* file) {
    if (table.numCols() > 0) return 0;
    return error("not a tab table (no heading and dashes line): ", file);
}

// How many names the message of a name not found suggests.
const size_t kSuggestedNames = 3;

// The least text parsed by each thread of a file's parse (TabTable::
// parseInParts): a file below twice this is parsed on the calling thread.
const size_t kParsePartBytes = size_t(4) << 20;

}  // namespace

LocalCatalog::LocalCatalog(CatalogInfoEntry* entry)
    : AstroCatalog(entry), filename_(strdup(entry->url() ? entry->url() : "")) {
    info_.parseInParts(kParsePartBytes);
    if (status_ == 0) status_ = getInfo();
}

LocalCatalog::~LocalCatalog() { free(filename_); }

/*
 * LocalCatalog::check_table --
 *   Reads the head of file (up to its dashes line) into a scratch table.
 *   Returns 0 when it has columns, else 1 after reporting "can't open file:"
 *   or that the file holds no table.
 */
int LocalCatalog::check_table(const char* file) {
    TabTable table;
    if (TabTable::head(file, table) != 0) return 1;
    return requireColumns(table, file);
}

/*
 * LocalCatalog::statFile --
 *   Sets stamp from the file system's status of the file. Returns 0, or 1
 *   after reporting "can't access file: <name>: <reason>".
 */
int LocalCatalog::statFile(FileStamp& stamp) const {
    struct stat st;
    if (stat(filename_, &st) != 0) return sys_error("can't access file: ", filename_);
    stamp.sec = st.st_mtim.tv_sec;
    stamp.nsec = st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
    stamp.ino = st.st_ino;
    stamp.dev = st.st_dev;
    return 0;
}

/*
 * LocalCatalog::loadFile --
 *   Reads the whole file into one buffer that the column information takes
 *   over and parses where it lies; then applies the header lines, kept from
 *   the file's text as it was before the parse, to the entry. Returns 0, or
 *   1 after reporting (also for a null byte in the file, which would drop
 *   rows).
 */
int LocalCatalog::loadFile() {
    Mem mem(filename_, 0);
    if (mem.status() != 0 || checkNoNullBytes(mem.ptr(), mem.size(), filename_) != 0) return 1;
    const char* text = mem.ptr();
    std::string header(text, QueryResult::headerEnd(text));
    if (info_.init(mem.release(), 0, 1) != 0) return 1;
    if (requireColumns(info_, filename_) != 0) return 1;
    info_.entry(entry_, header.c_str());
    return 0;
}

/*
 * LocalCatalog::getInfo --
 *   Reads the file into memory, remembering its stamp. Returns 0, or 1
 *   after reporting; after a failure the catalog holds no table, so the
 *   next use reads the file again.
 */
int LocalCatalog::getInfo() {
    names_.reset();
    if (statFile(timestamp_) == 0 && loadFile() == 0) return 0;
    info_.clear();
    return 1;
}

/*
 * LocalCatalog::checkInfo --
 *   Makes sure the table in memory is the file's current content, reading
 *   the file again when it has changed. Returns 0, or 1 after reporting
 *   (also when the file is gone).
 */
int LocalCatalog::checkInfo() {
    if (info_.numCols() > 0) {
        FileStamp now;
        if (statFile(now) != 0) return 1;
        if (now == timestamp_) return 0;
    }
    return getInfo();
}

/*
 * LocalCatalog::query --
 *   Selects the rows of the file that satisfy q into result (sorted, cut to
 *   the limit with more_ set, saved to outFile when given). Returns the
 *   number of rows, or -1 after reporting.
 */
int LocalCatalog::query(AstroQuery& q, const char* outFile, QueryResult& result) {
    if (checkInfo() != 0) return -1;
    result.entry(entry_, nullptr);
    const char* out = outFile && *outFile ? outFile : nullptr;
    bool byName = q.id() && *q.id() && hasNames();
    int status = byName ? queryByName(q, out, result) : result.query(q, info_, out, more_);
    return status != 0 ? -1 : result.numRows();
}

bool LocalCatalog::hasNames() const {
    int col = entry_->id_col();
    return isLocalNameServer(entry_) && col >= 0 && col < info_.numCols();
}

const ObjectNameIndex& LocalCatalog::names() {
    if (!names_) names_.reset(new ObjectNameIndex(info_, entry_->id_col()));
    return *names_;
}

/*
 * LocalCatalog::queryByName --
 *   Copies the rows named q's id into a table of their own and runs over it
 *   a query with q's order and row limit only, as a lookup by id has no
 *   other conditions. Returns 0, or 1 after reporting.
 */
int LocalCatalog::queryByName(const AstroQuery& q, const char* outFile, QueryResult& result) {
    std::ostringstream rows;
    for (int row : names().rowsNamed(q.id()))
        if (info_.printRow(rows, row) != 0) return 1;
    TabTable named(info_.numCols(), info_.colNames(), rows.str().c_str());
    if (named.status() != 0) return 1;
    AstroQuery order;
    if (order.sort(q.numSortCols(), q.sortCols()) != 0 || order.maxRows(q.maxRows()) != 0) return 1;
    order.sortOrder(q.sortOrder());
    return result.query(order, named, outFile, more_);
}

/*
 * LocalCatalog::closestNames --
 *   For a name server: the names of its table closest to name (see
 *   ObjectNameIndex::closestRows), separated by ", "; else "".
 */
std::string LocalCatalog::closestNames(const char* name) {
    if (checkInfo() != 0 || !hasNames()) return "";
    std::string list;
    for (int row : names().closestRows(name, kSuggestedNames)) {
        if (!list.empty()) list += ", ";
        list += info_.rowCells(row)[entry_->id_col()];
    }
    return list;
}
