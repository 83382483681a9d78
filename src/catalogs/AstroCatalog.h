// AstroCatalog: an open catalog, archive or name server reached over HTTP,
// and the base of the local file catalogs.
//
// A catalog is made from a configuration entry of the catalog directory and
// points to it without owning it; every entry accessor reads the entry at the
// time of the call. A query expands the entry's URL template (url, then
// backup1, backup2; see UrlTemplate.h), fetches the reply and parses it into
// a QueryResult.
//
// Failures are reported once through the error record; query operations
// return -1 (query) or 1 (the others).
#pragma once

#include <cstdio>
#include <string>

#include "catalogs/QueryResult.h"
#include "platform/HTTP.h"

class AstroQuery;
class CatalogInfoEntry;
struct VOTableConversion;
class WorldOrImageCoords;

class AstroCatalog {
public:
    // Size of the buffer a URL template is expanded into.
    static constexpr int URL_BUFFER_SIZE = 10000;

    // Keeps entry (not owned) and names a temporary file. Fetches nothing.
    explicit AstroCatalog(CatalogInfoEntry* entry);
    AstroCatalog(const AstroCatalog&) = delete;
    AstroCatalog& operator=(const AstroCatalog&) = delete;

    // The catalog for name (owned by the caller), or null after reporting;
    // see CatalogFactory.h.
    static AstroCatalog* open(const char* name);

    // Kinds of entries: 1 or 0. Catalogs are the types catalog, local,
    // archive, namesvr and scs (a simple cone search service: its url is
    // the service's base URL, see expandConeSearchUrl).
    static int isCatalog(const CatalogInfoEntry* e);
    static int isImageServer(const CatalogInfoEntry* e);
    static int isLocalCatalog(const CatalogInfoEntry* e);
    // 1 for a name server whose url is a file on this machine.
    static int isLocalNameServer(const CatalogInfoEntry* e);
    // Reports that the entry's kind does not allow the operation; returns 1.
    static int wrongServType(const CatalogInfoEntry* e);

    // Looks objName up with the name server called nameServer and sets pos
    // to its position; 0, or 1 after reporting. Progress goes to feedback.
    static int nameToWorldCoords(const char* objName, WorldOrImageCoords& pos,
                                 const char* nameServer, FILE* feedback = nullptr);

    // The virtual operations, in their slot order.
    virtual int getInfo();
    virtual int checkInfo();
    virtual int genHttpQuery(char* buf, int bufSize, AstroQuery& q, const char* urlTemplate);
    virtual ~AstroCatalog();
    virtual int query(AstroQuery& q, const char* outFile, QueryResult& result);
    virtual int numCols();
    virtual char** colNames();
    virtual const char* colName(int col);
    virtual int colIndex(const char* name);
    virtual int getDescription(int& numCols, char**& colNames);
    virtual int getObject(const char* id, int numCols, char** colNames, QueryResult& result);
    virtual int getArea(int numCols, char** colNames, const WorldOrImageCoords& pos1,
                        const WorldOrImageCoords& pos2, double mag1, double mag2, int maxRows,
                        const char* outFile, int& nrows, QueryResult& result);
    virtual int circularSearch(int numCols, char** colNames, const WorldOrImageCoords& pos,
                               double radius1, double radius2, double mag1, double mag2,
                               int maxRows, const char* outFile, int& nrows,
                               QueryResult& result);
    virtual int searchClosestStar(int numCols, char** colNames, const WorldOrImageCoords& pos,
                                  double mag1, double mag2, QueryResult& result);
    virtual int CatalogSearch(int numCols, char** colNames, int numSearchCols,
                              char** searchCols, char** minValues, char** maxValues, int maxRows,
                              const char* outFile, int& nrows, QueryResult& result);
    // For a name server that knows its names: those closest to name, for a
    // message ("" here: no names to suggest).
    virtual std::string closestNames(const char* name);

    // 1 when the catalog's results have a column called name.
    int hasCol(const char* name);

    // Previews and images (replies recognised as ImageReply.h describes).
    // getPreview fetches url into a new temporary file (tmpfile()) and
    // decompresses it there; contentType receives the type the data now has
    // ("image/x-fits", "text/x-starbase" or the type as received). On
    // failure the file is removed. 0, or 1 after reporting.
    int getPreview(const char* url, std::string& contentType);
    // 0 when getPreview(url) gave a FITS image; 1 otherwise (a table is a
    // failure without a message of its own).
    int getImage(const char* url);
    // Fetches the image for q from this image server's url, backup1,
    // backup2 (the template codes of UrlTemplate.h) into tmpfile(); stops at
    // once when the server asked for a password. A reply that is a table
    // fails that template: "the reply is not a FITS image (<type>) for:
    // <url>". 0, or 1 after reporting.
    int getImage(AstroQuery& q);

    // The HTTP client of the fetches: realm and host of the last reply.
    const HTTP& http() const { return http_; }

    // Progress of fetches goes to f (null: none).
    void feedback(FILE* f) { http_.feedback(f); }
    const char* getError() const;
    void clearError();

    int status() const { return status_; }
    int more() const { return more_; }
    CatalogInfoEntry* entry() const { return entry_; }

    // The temporary file's name (null when none). tmpfile(name) removes the
    // file named so far and stores a copy of name; returns the stored name.
    const char* tmpfile() const { return tmpfile_; }
    const char* tmpfile(const char* name);

    // The entry's values, read at the time of the call.
    const char* name() const;
    const char* longName() const;
    const char* shortName() const;
    const char* servType() const;
    const char* url() const;
    const char* symbol() const;
    const char* searchCols() const;
    const char* sortCols() const;
    const char* sortOrder() const;
    const char* showCols() const;
    const char* copyright() const;
    const char* help() const;
    int id_col() const;
    int ra_col() const;
    int dec_col() const;
    int x_col() const;
    int y_col() const;
    int isWcs() const;
    // Fills result from the reply text of a server for q, as query does
    // once the reply has come (the header lines applied to the entry, the
    // rows sorted and cut to q's limit, saved to outFile when given).
    // Returns the number of rows, or -1 after reporting (also for a reply
    // that holds no table).
    int readReply(AstroQuery& q, const char* reply, const char* outFile, QueryResult& result);
    int isPix() const;
    int is_tcs() const;
    double equinox() const;

protected:
    // Names and creates a new temporary file "/tmp/cat<pid><count>.fits"
    // unless the user chose a name; 0, or 1 after reporting.
    int newTempFile();

    HTTP http_;
    char* tmpfile_ = nullptr;
    int status_ = 0;
    int more_ = 0;
    QueryResult info_;
    CatalogInfoEntry* entry_;

private:
    // Fetches the reply for q from the first template that gives data;
    // null after reporting. url is the buffer the URLs are expanded into.
    const char* fetchReply(AstroQuery& q, char* url);
    // Converts a VOTable reply into tab-table text for q; 0, or 1 after
    // reporting.
    int convertVOTableReply(const AstroQuery& q, const char* reply, VOTableConversion& table);
    // Runs q with this catalog's query; 0, or 1 when it failed.
    int runSearch(AstroQuery& q, const char* outFile, int* nrows, QueryResult& result);
};
