// AstroCatalog: catalogs, archives and name servers queried over HTTP.
#include "catalogs/AstroCatalog.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "catalogs/AstroQuery.h"
#include "catalogs/UrlTemplate.h"
#include "catalogs/VOTableReply.h"
#include "catalogs/WorldOrImageCoords.h"
#include "config/CatalogInfoEntry.h"
#include "platform/ErrorRecord.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "tables/NullBytes.h"

namespace {

// Longest quotation of a reply's first line in a message.
const size_t QUOTED_LINE_MAX = 200;

/*
 * displayName --
 *   Returns the name that messages give the entry's catalog: its long name,
 *   else its short name, else "catalog".
 */
const char* displayName(const CatalogInfoEntry* e) {
    if (e && e->longName()) return e->longName();
    if (e && e->shortName()) return e->shortName();
    return "catalog";
}

// ---------------------------------------------------------------- replies

/*
 * firstLineOf --
 *   Returns the first non-blank line of text, trimmed, its unprintable bytes
 *   replaced by '?', cut to QUOTED_LINE_MAX characters ("..." marking a cut).
 */
std::string firstLineOf(const char* text) {
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
    const char* end = p;
    while (*end && *end != '\n' && *end != '\r') end++;
    while (end > p && std::isspace(static_cast<unsigned char>(end[-1]))) end--;
    std::string line;
    for (const char* c = p; c < end && line.size() < QUOTED_LINE_MAX; c++)
        line += std::isprint(static_cast<unsigned char>(*c)) ? *c : '?';
    if (static_cast<size_t>(end - p) > QUOTED_LINE_MAX) line += "...";
    return line;
}

/*
 * noTableError --
 *   Reports a server reply that holds no table (no heading and dashes
 *   line), quoting its first line; returns 1.
 */
int noTableError(const char* reply, const CatalogInfoEntry* e) {
    std::string line = firstLineOf(reply);
    if (line.empty()) return fmt_error("empty reply from %s", displayName(e));
    return fmt_error("no table in the reply from %s: %s", displayName(e), line.c_str());
}

/*
 * hasUrlScheme --
 *   Returns true when text begins with a URL scheme ("http:", "file:", ...).
 */
bool hasUrlScheme(const char* text) {
    if (!text || !std::isalpha(static_cast<unsigned char>(*text))) return false;
    const char* p = text + 1;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.')
        p++;
    return *p == ':';
}

}  // namespace

AstroCatalog::AstroCatalog(CatalogInfoEntry* entry) : entry_(entry) {
    if (newTempFile() != 0) status_ = 1;
}

AstroCatalog::~AstroCatalog() { tmpfile(nullptr); }

/*
 * AstroCatalog::tmpfile --
 *   Removes the file named so far from disk and stores a copy of name
 *   (null: no name). Returns the stored name.
 */
const char* AstroCatalog::tmpfile(const char* name) {
    char* copy = name ? strdup(name) : nullptr;
    if (tmpfile_) removeTempFile(tmpfile_);
    free(tmpfile_);
    tmpfile_ = copy;
    return tmpfile_;
}

/*
 * AstroCatalog::newTempFile --
 *   Unless the user chose the temporary file's name, creates the next
 *   "/tmp/cat<pid><count>.fits" (a unique "/tmp/cat<pid><count>-XXXXXX.fits"
 *   when that name is taken) and makes it the catalog's temporary file,
 *   removing the previous one. The first call of the process removes the
 *   files that ended processes of this user left behind. Returns 0, or 1
 *   after reporting (the previous name then stays).
 */
int AstroCatalog::newTempFile() {
    static int count = 0;
    static bool swept = false;
    if (tmpfile_ && std::strncmp(tmpfile_, "/tmp/cat", 8) != 0) return 0;
    if (!swept) {
        removeFilesOfEndedProcesses("/tmp", "cat", ".fits");
        swept = true;
    }
    std::string name =
        createPrivateFile("/tmp/cat" + std::to_string(getpid()) + std::to_string(count++) + ".fits");
    if (name.empty()) return 1;
    tmpfile(name.c_str());
    keepTempFile(name.c_str());
    return 0;
}

// ---------------------------------------------------------------- kinds

int AstroCatalog::isCatalog(const CatalogInfoEntry* e) {
    const char* t = e ? e->servType() : nullptr;
    return sameText(t, "catalog") || sameText(t, "local") || sameText(t, "archive") ||
           sameText(t, "namesvr") || sameText(t, "scs");
}

int AstroCatalog::isImageServer(const CatalogInfoEntry* e) {
    return e && sameText(e->servType(), "imagesvr");
}

int AstroCatalog::isLocalCatalog(const CatalogInfoEntry* e) {
    return e && sameText(e->servType(), "local");
}

int AstroCatalog::isLocalNameServer(const CatalogInfoEntry* e) {
    return e && sameText(e->servType(), "namesvr") && e->url() && !hasUrlScheme(e->url());
}

int AstroCatalog::wrongServType(const CatalogInfoEntry* e) {
    const char* t = e ? e->servType() : nullptr;
    return error("This operation is not allowed for catalogs of type ", t ? t : "");
}

// ---------------------------------------------------------------- queries

/*
 * AstroCatalog::genHttpQuery --
 *   Expands urlTemplate for q into buf (bufSize bytes, terminated); the
 *   url of an "scs" entry is a cone search's base URL (expandConeSearchUrl).
 *   For a "gsc" catalog without magnitudes, sets q's faint limit to 15.
 *   Returns 0, or 1 after reporting a bad position, a query the template
 *   cannot express (an "scs" query without a world position), or a URL
 *   longer than the buffer.
 */
int AstroCatalog::genHttpQuery(char* buf, int bufSize, AstroQuery& q, const char* urlTemplate) {
    if (q.pos().status() != 0) return 1;
    const char* shortName = entry_->shortName();
    if (shortName && std::strncmp(shortName, "gsc", 3) == 0 && q.mag1() == 0.0 && q.mag2() == 0.0)
        q.mag(15.0);
    bool coneSearch = sameText(entry_->servType(), "scs");
    UrlExpansion e =
        coneSearch ? expandConeSearchUrl(urlTemplate, q) : expandUrlTemplate(urlTemplate, q);
    if (const char* search = unexpressedSearch(e, q))
        return fmt_error("%s does not suppport search by %s", displayName(entry_), search);
    if (coneSearch && !e.usedWorld)
        return fmt_error("%s is a cone search service: a query needs a world position",
                         displayName(entry_));
    if (bufSize <= 0 || e.url.size() > static_cast<size_t>(bufSize) - 1)
        return fmt_error("query URL for %s is longer than %d bytes", displayName(entry_),
                         bufSize > 0 ? bufSize - 1 : 0);
    std::memcpy(buf, e.url.c_str(), e.url.size() + 1);
    return 0;
}

/*
 * AstroCatalog::fetchReply --
 *   Tries the entry's url, backup1 and backup2 templates in turn until one
 *   gives a reply that is not an HTML page; stops early when a template
 *   cannot be expanded or the server asked for authorization. url (a buffer
 *   of URL_BUFFER_SIZE bytes) receives each expanded URL. Returns the reply
 *   (owned by http_), or null after reporting.
 */
const char* AstroCatalog::fetchReply(AstroQuery& q, char* url) {
    const char* templates[] = {entry_->url(), entry_->backup1(), entry_->backup2()};
    if (!templates[0]) {
        error("no URL for catalog: ", displayName(entry_));
        return nullptr;
    }
    const char* reply = nullptr;
    for (const char* urlTemplate : templates) {
        if (!urlTemplate) break;
        if (genHttpQuery(url, URL_BUFFER_SIZE, q, urlTemplate) != 0) return nullptr;
        int nlines = 0;
        reply = http_.get(url, nlines, 1);
        const char* type = http_.content_type();
        if (reply && !sameText(type, "text/html")) return reply;
        if (http_.www_auth_realm()) break;
    }
    if (reply) http_.html_error(reply);
    return nullptr;
}

/*
 * AstroCatalog::readReply --
 *   Parses a server reply into result, applies its header lines to the
 *   entry, sorts it (refusing sort columns it does not have) and cuts it to
 *   q's limit (setting more_), fills the column information the first time
 *   and saves to outFile when given. Returns the number of rows, or -1 after
 *   reporting (also for a reply without table).
 */
int AstroCatalog::readReply(AstroQuery& q, const char* reply, const char* outFile,
                            QueryResult& result) {
    // Bound before parsing: a result may read its rows through the entry's
    // columns while it is filled (TcsQueryResult).
    result.entry(entry_, nullptr);
    if (result.init(reply, 0, 0) != 0) return -1;
    if (result.numCols() == 0) {
        noTableError(reply, entry_);
        return -1;
    }
    result.entry(entry_, reply);
    if (q.numSortCols() > 0 && (checkColumns(result, q.numSortCols(), q.sortCols()) != 0 ||
                                result.sort(q.numSortCols(), q.sortCols(), q.sortOrder()) != 0))
        return -1;
    more_ = 0;
    if (q.maxRows() != 0 && result.numRows() > q.maxRows()) {
        more_ = 1;
        result.numRows(q.maxRows());
    }
    if (info_.numCols() == 0 && info_.init(result.numCols(), result.colNames(), "", 1, 0) != 0)
        return -1;
    if (outFile && *outFile && result.save(outFile) != 0) return -1;
    return result.numRows();
}

/*
 * AstroCatalog::query --
 *   Runs q on the server: see fetchReply and readReply. A reply with a null
 *   byte, which would drop rows, is refused. A VOTable reply (see
 *   VOTableReply.h) is read as the tab table it converts to; its overflow
 *   status sets more_. Returns the number of rows in result, or -1 after
 *   reporting.
 */
int AstroCatalog::query(AstroQuery& q, const char* outFile, QueryResult& result) {
    if (!isCatalog(entry_)) {
        wrongServType(entry_);
        return -1;
    }
    std::unique_ptr<char[]> url(new char[URL_BUFFER_SIZE]);
    url[0] = '\0';
    const char* reply = fetchReply(q, url.get());
    if (!reply || checkNoNullBytes(reply, http_.size(), HTTP::shownUrl(url.get()).c_str()) != 0)
        return -1;
    if (!isVOTableReply(http_.content_type(), reply, http_.size()))
        return readReply(q, reply, outFile, result);
    VOTableConversion table;
    if (convertVOTableReply(q, reply, table) != 0) return -1;
    int n = readReply(q, table.table.c_str(), outFile, result);
    if (n >= 0 && table.overflow) more_ = 1;
    return n;
}

/*
 * AstroCatalog::convertVOTableReply --
 *   Converts the VOTable reply (http_.size() bytes) into table, keeping q's
 *   row limit unless q sorts, and finding by UCD the columns that the entry
 *   does not give. The notice on tables left out goes to the feedback
 *   stream. Returns 0, or 1 after reporting.
 */
int AstroCatalog::convertVOTableReply(const AstroQuery& q, const char* reply,
                                      VOTableConversion& table) {
    VOTableReading how;
    how.source = displayName(entry_);
    how.rowLimit = q.numSortCols() > 0 ? 0 : q.maxRows();
    how.findIdCol = !entry_->givesIdCol();
    how.findPositionCols = !entry_->givesPositionCols();
    if (convertVOTable(reply, http_.size(), how, table) != 0) return 1;
    if (!table.notice.empty() && http_.feedback()) {
        std::fprintf(http_.feedback(), "%s\n", table.notice.c_str());
        std::fflush(http_.feedback());
    }
    return 0;
}

// ---------------------------------------------------------------- columns

/*
 * AstroCatalog::getInfo --
 *   Learns the column names from a one-row query at position zero (world,
 *   image or none, as the entry's columns say); more_ is kept. Returns 0,
 *   or 1 after reporting (an entry that is not a catalog has no columns).
 */
int AstroCatalog::getInfo() {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    int savedMore = more_;
    AstroQuery q;
    if (isWcs())
        q.pos(WorldOrImageCoords(WorldCoords(0.0, 0.0, 2000.0)));
    else if (isPix())
        q.pos(WorldOrImageCoords(ImageCoords(0.0, 0.0)));
    q.maxRows(1);
    int n = query(q, nullptr, info_);
    more_ = savedMore;
    return n < 0 ? 1 : 0;
}

int AstroCatalog::checkInfo() { return info_.numCols() > 0 ? 0 : getInfo(); }

int AstroCatalog::numCols() { return checkInfo() != 0 ? -1 : info_.numCols(); }

char** AstroCatalog::colNames() { return checkInfo() != 0 ? nullptr : info_.colNames(); }

const char* AstroCatalog::colName(int col) {
    return checkInfo() != 0 ? nullptr : info_.colName(col);
}

int AstroCatalog::colIndex(const char* name) {
    return checkInfo() != 0 ? -1 : info_.colIndex(name);
}

int AstroCatalog::hasCol(const char* name) { return colIndex(name) >= 0 ? 1 : 0; }

/*
 * AstroCatalog::getDescription --
 *   Sets numCols and colNames (owned by the catalog) to the column
 *   information. Returns 0, or 1 after reporting "couldn't get catalog info"
 *   with the reason.
 */
int AstroCatalog::getDescription(int& numCols, char**& colNames) {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    if (checkInfo() != 0) {
        std::string reason = last_error();
        return reason.empty() ? error("couldn't get catalog info")
                              : error("couldn't get catalog info: ", reason.c_str());
    }
    numCols = info_.numCols();
    colNames = info_.colNames();
    return 0;
}

// ---------------------------------------------------------------- searches

/*
 * AstroCatalog::runSearch --
 *   Runs q with this catalog's query; stores the row count in *nrows when
 *   nrows is given. Returns 0, or 1 when the query failed.
 */
int AstroCatalog::runSearch(AstroQuery& q, const char* outFile, int* nrows,
                            QueryResult& result) {
    int n = query(q, outFile, result);
    if (nrows) *nrows = n;
    return n < 0 ? 1 : 0;
}

int AstroCatalog::getObject(const char* id, int numCols, char** colNames, QueryResult& result) {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    AstroQuery q;
    q.id(id);
    q.colNames(numCols, colNames, 0);
    q.maxRows(1);
    return runSearch(q, nullptr, nullptr, result);
}

int AstroCatalog::searchClosestStar(int numCols, char** colNames, const WorldOrImageCoords& pos,
                                    double mag1, double mag2, QueryResult& result) {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    AstroQuery q;
    q.pos(pos);
    q.mag(mag1, mag2);
    q.colNames(numCols, colNames, 0);
    q.maxRows(1);
    return runSearch(q, nullptr, nullptr, result);
}

int AstroCatalog::circularSearch(int numCols, char** colNames, const WorldOrImageCoords& pos,
                                 double radius1, double radius2, double mag1, double mag2,
                                 int maxRows, const char* outFile, int& nrows,
                                 QueryResult& result) {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    AstroQuery q;
    q.pos(pos);
    q.radius(radius1, radius2);
    q.mag(mag1, mag2);
    q.colNames(numCols, colNames, 0);
    q.maxRows(maxRows);
    return runSearch(q, outFile, &nrows, result);
}

int AstroCatalog::getArea(int numCols, char** colNames, const WorldOrImageCoords& pos1,
                          const WorldOrImageCoords& pos2, double mag1, double mag2, int maxRows,
                          const char* outFile, int& nrows, QueryResult& result) {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    AstroQuery q;
    q.pos(pos1, pos2);
    q.mag(mag1, mag2);
    q.colNames(numCols, colNames, 0);
    q.maxRows(maxRows);
    return runSearch(q, outFile, &nrows, result);
}

int AstroCatalog::CatalogSearch(int numCols, char** colNames, int numSearchCols,
                                char** searchCols, char** minValues, char** maxValues,
                                int maxRows, const char* outFile, int& nrows,
                                QueryResult& result) {
    if (!isCatalog(entry_)) return wrongServType(entry_);
    AstroQuery q;
    q.colNames(numCols, colNames, 0);
    q.condition(numSearchCols, searchCols, minValues, maxValues, 0);
    q.maxRows(maxRows);
    return runSearch(q, outFile, &nrows, result);
}

// ---------------------------------------------------------------- names

/*
 * AstroCatalog::nameToWorldCoords --
 *   Asks the name server called nameServer for objName and sets pos to the
 *   world position of the first row (decimal degrees in the name server's
 *   columns and equinox); progress goes to feedback (may be null). Returns
 *   0, or 1 after reporting (a name the server does not know is named, with
 *   the names closest to it that the server suggests).
 */
int AstroCatalog::nameToWorldCoords(const char* objName, WorldOrImageCoords& pos,
                                    const char* nameServer, FILE* feedback) {
    std::unique_ptr<AstroCatalog> ns(open(nameServer));
    if (!ns) return 1;
    ns->feedback(feedback);
    QueryResult result;
    if (ns->getObject(objName, 0, nullptr, result) != 0) return 1;
    if (result.numRows() == 0) {
        std::string closest = ns->closestNames(objName);
        return fmt_error("object not found by name server %s: %s%s%s", nameServer, objName,
                         closest.empty() ? "" : "; closest names: ", closest.c_str());
    }
    double ra = 0.0, dec = 0.0;
    if (result.get(0, ns->ra_col(), ra) != 0 || result.get(0, ns->dec_col(), dec) != 0) return 1;
    WorldCoords wc(ra, dec, ns->equinox());
    pos = WorldOrImageCoords(wc);
    return wc.status();
}

std::string AstroCatalog::closestNames(const char*) { return ""; }

// ---------------------------------------------------------------- accessors

const char* AstroCatalog::getError() const { return last_error(); }
void AstroCatalog::clearError() { clear_error(); }

const char* AstroCatalog::name() const { return entry_->longName(); }
const char* AstroCatalog::longName() const { return entry_->longName(); }
const char* AstroCatalog::shortName() const { return entry_->shortName(); }
const char* AstroCatalog::servType() const { return entry_->servType(); }
const char* AstroCatalog::url() const { return entry_->url(); }
const char* AstroCatalog::symbol() const { return entry_->symbol(); }
const char* AstroCatalog::searchCols() const { return entry_->searchCols(); }
const char* AstroCatalog::sortCols() const { return entry_->sortCols(); }
const char* AstroCatalog::sortOrder() const { return entry_->sortOrder(); }
const char* AstroCatalog::showCols() const { return entry_->showCols(); }
const char* AstroCatalog::copyright() const { return entry_->copyright(); }
const char* AstroCatalog::help() const { return entry_->help(); }
int AstroCatalog::id_col() const { return entry_->id_col(); }
int AstroCatalog::ra_col() const { return entry_->ra_col(); }
int AstroCatalog::dec_col() const { return entry_->dec_col(); }
int AstroCatalog::x_col() const { return entry_->x_col(); }
int AstroCatalog::y_col() const { return entry_->y_col(); }
int AstroCatalog::isWcs() const { return entry_->isWcs(); }
int AstroCatalog::isPix() const { return entry_->isPix(); }
int AstroCatalog::is_tcs() const { return entry_->is_tcs(); }
double AstroCatalog::equinox() const { return entry_->equinox(); }
