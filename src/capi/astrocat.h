/*
 * astrocat.h: the C interface of the catalog library.
 *
 * Three families of functions over opaque handles:
 *   ac   catalogs (catalog servers, archives, name servers, local catalog
 *        files, and image servers opened as catalogs)
 *   acr  query results, made by the ac searches
 *   ai   image servers
 * Link with -lastrocat (pkg-config name "astrocat"); no Tcl is needed.
 *
 * Catalogs are looked up by name in the catalog directory, which is read at
 * the first acOpen or aiOpen from the configuration named by the environment
 * variable CATLIB_CONFIG (or NEVALO_CONFIG), else from the default catalog
 * server. A readable file name opens as a local catalog.
 *
 * Status: a function returning int returns 0 for success and 1 for failure,
 * unless it says otherwise; one returning a pointer returns NULL for
 * failure. The reason is kept in one process-wide error record, read with
 * acGetError and acGetErrorCode and overwritten by the next failure. On
 * failure a function changes none of the caller's out variables.
 *
 * Handle checks: every function except acOpen, acClose, aiOpen, aiClose,
 * acGetError and acGetErrorCode first checks its handle. A NULL handle fails
 * with "internal error: bad catalog handle" ("bad query result handle",
 * "bad image server handle"), code 22. A handle whose object could not be
 * made whole (its status is not 0) fails without a new message. The count
 * and index functions acMore, acNumCols, acColIndex, acrNumRows, acrNumCols
 * and acrColIndex return 1 on a failed check, the failure value of the
 * status functions. Tell a failed check from a count of 1 by testing the
 * handle for NULL first: a handle that acOpen or a search delivered always
 * passes the check.
 *
 * Out pointers: a NULL pointer for a value or record that a function is
 * asked to deliver (acrGet* values, acrGetWC's record, the searches'
 * result) fails with "internal error: null pointer for the <what>", code 22,
 * after the handle check and before any other work. The nrows argument of the searches and both out
 * arguments of acGetDescription may be NULL: that value is then not
 * delivered.
 *
 * Ownership: catalog and image server handles belong to the caller until
 * acClose or aiClose; result handles until acrDelete. A result does not
 * depend on its catalog staying open. Texts and name arrays returned belong
 * to the object they come from and stay valid until it changes them or is
 * released (column names of a catalog: until acClose; cell texts and column
 * names of a result: until acrDelete; image file names: see acGetImage and
 * aiGetImage). Never free them. Arrays and texts passed in are read, not
 * kept.
 *
 * Units: positions are right ascension and declination in decimal degrees,
 * equinox J2000; radii in arcminutes; image widths and heights in
 * arcminutes for acGetImage, in the image server's own unit for aiGetImage;
 * magnitudes plain numbers. A pair of limits that are both 0 is a pair not given (no radius
 * limit, no magnitude limit); a row limit of 0 is no limit.
 *
 * Threads: none; call from one thread.
 */
#ifndef ASTROCAT_H
#define ASTROCAT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles: an open catalog, a query result, an image server. */
typedef struct AcCatalog* AcHandle;
typedef struct AcQueryResult* AcResult;
typedef struct AiImageServer* AiHandle;

/* One sexagesimal value. For a negative value the fields hold its absolute
 * value and only val carries the sign. */
typedef struct AcHms {
    int32_t hours; /* whole hours (right ascension) or degrees (declination) */
    int32_t min;   /* whole minutes */
    double sec;    /* seconds */
    double val;    /* the whole value in decimal hours or degrees */
} AcHms;

/* A row's world position, J2000: right ascension, then declination. */
typedef struct AcWorldPos {
    AcHms ra;
    AcHms dec;
} AcWorldPos;

/* ------------------------------------------------------------ catalogs */

/* A new handle for the catalog called name, or NULL (unknown name, an entry
 * that is no catalog, archive, name server or image server, a local file
 * that can't be read). Fetches nothing from a server. */
AcHandle acOpen(const char* name);

/* Closes the catalog and releases the handle; NULL is ignored. */
void acClose(AcHandle handle);

/* 1 when the last search stopped at its row limit with more rows
 * available, else 0; 1 on a failed check. */
int acMore(AcHandle handle);

/* The number of result columns (a server catalog may ask the server with a
 * one-row query to learn them), -1 when they can't be learnt; 1 on a failed
 * check. */
int acNumCols(AcHandle handle);

/* The name of result column col (from 0), or NULL for a failed check, a
 * column that does not exist or columns that can't be learnt. */
const char* acColName(AcHandle handle, int col);

/* The array of the acNumCols result column names, or NULL. */
const char* const* acColNames(AcHandle handle);

/* The index of the result column called name (letter case ignored), -1
 * when there is none or the columns can't be learnt; 1 on a failed check. */
int acColIndex(AcHandle handle, const char* name);

/* Delivers the number of result columns and their names (either pointer
 * may be NULL). Fails with "couldn't get catalog info" and the reason when
 * they can't be learnt, and with "This operation is not allowed for
 * catalogs of type imagesvr" for an image server. */
int acGetDescription(AcHandle handle, int* numCols, const char* const** colNames);

/* The searches. Each runs one query and, on success, stores a new result in
 * *result (owned by the caller: acrDelete); on failure *result and *nrows
 * are left as they were. numCols and colNames name the columns wanted from
 * a server (0 and NULL: all); a local catalog always gives all columns.
 * filename, when not NULL, is a file the result is also saved to (as a tab
 * table with the catalog's configuration in its header). nrows, when not
 * NULL, receives the number of rows found.
 * A position that is none (right ascension outside 0 to 360, declination
 * outside -90 to 90, not a number) fails before anything is searched
 * ("invalid RA: 400"). Any other value that the query refuses (a negative
 * radius or row limit, a count that does not fit its array) is reported in
 * the error record, and the search runs without that part of the query. */

/* The object whose identifier is id (at most one row). */
int acGetObject(AcHandle handle, const char* id, int numCols, const char* const* colNames,
                AcResult* result);

/* The objects in the box with corners (ra0, dec0) and (ra1, dec1), with a
 * magnitude between mag0 and mag1, at most maxRows of them. */
int acGetArea(AcHandle handle, int numCols, const char* const* colNames, double ra0, double dec0,
              double ra1, double dec1, double mag0, double mag1, int maxRows,
              const char* filename, int* nrows, AcResult* result);

/* The objects between radius0 and radius1 arcminutes from (ra, dec), with a
 * magnitude between mag0 and mag1, at most maxRows of them. */
int acCircularSearch(AcHandle handle, int numCols, const char* const* colNames, double ra,
                     double dec, double radius0, double radius1, double mag0, double mag1,
                     int maxRows, const char* filename, int* nrows, AcResult* result);

/* One object (one row) near (ra, dec) with a magnitude between mag0 and
 * mag1: a catalog server is asked for its closest; a local catalog, which
 * applies no radius here, gives its first row in that magnitude range. */
int acSearchClosestStar(AcHandle handle, int numCols, const char* const* colNames, double ra,
                        double dec, double mag0, double mag1, AcResult* result);

/* The objects whose column searchCols[i] lies between minValues[i] and
 * maxValues[i] (bounds included; compared as numbers when all three are
 * numbers, else as texts) for each of the numSearchCols conditions, at most
 * maxRows of them. Either bound array may be NULL: no bound on that side. */
int acCatalogSearch(AcHandle handle, int numCols, const char* const* colNames,
                    int numSearchCols, const char* const* searchCols,
                    const char* const* minValues, const char* const* maxValues, int maxRows,
                    const char* filename, int* nrows, AcResult* result);

/* Fetches from an image server opened as a catalog the image of width x
 * height arcminutes around (ra, dec). Returns the name of the file that
 * holds it, uncompressed, or NULL (also for a position that is none and a
 * negative width or height). The file and its name belong to the catalog:
 * each fetch writes a new file and removes the previous one, and acClose
 * removes the last. */
const char* acGetImage(AcHandle handle, double ra, double dec, double width, double height);

/* The text of the last reported error ("" when none) and its code. The text
 * is overwritten by the next failure. */
const char* acGetError(void);
int acGetErrorCode(void);

/* ------------------------------------------------------------- results */

/* The number of rows and of columns; 1 on a failed check. */
int acrNumRows(AcResult result);
int acrNumCols(AcResult result);

/* The array of the column names, or NULL. */
const char* const* acrColNames(AcResult result);

/* The index of the column called name (letter case ignored), -1 when there
 * is none; 1 on a failed check. */
int acrColIndex(AcResult result, const char* name);

/* Cell reads by row (from 0) and column index, into *value: the text (owned
 * by the result), or the text converted as sscanf does. They fail, with
 * *value unchanged, for a row or column out of range ("row index 5 out of
 * range (max 2)", "column index 9 out of range (max 4)") and for a text that
 * is not of the type. */
int acrGetString(AcResult result, int row, int col, const char** value);
int acrGetInt(AcResult result, int row, int col, int* value);
int acrGetDouble(AcResult result, int row, int col, double* value);
int acrGetFloat(AcResult result, int row, int col, float* value);
int acrGetShort(AcResult result, int row, int col, short* value);
int acrGetChar(AcResult result, int row, int col, char* value);

/* The same by column name; an unknown name fails with
 * "invalid result column: <name>". */
int acrGetNString(AcResult result, int row, const char* colName, const char** value);
int acrGetNInt(AcResult result, int row, const char* colName, int* value);
int acrGetNDouble(AcResult result, int row, const char* colName, double* value);
int acrGetNFloat(AcResult result, int row, const char* colName, float* value);
int acrGetNShort(AcResult result, int row, const char* colName, short* value);
int acrGetNChar(AcResult result, int row, const char* colName, char* value);

/* Delivers the world position of row `row` into *pos. Fails, with *pos
 * unchanged, for a bad row, for cells that are no position, and for a
 * catalog without world coordinates. */
int acrGetWC(AcResult result, int row, AcWorldPos* pos);

/* Releases the result; a NULL handle fails the check and releases nothing. */
void acrDelete(AcResult result);

/* ------------------------------------------------------- image servers */

/* A new handle for the image server called name, or NULL (unknown name, an
 * entry that is no image server). */
AiHandle aiOpen(const char* name);

/* Releases the image server and removes its image file; NULL is ignored. */
void aiClose(AiHandle handle);

/* Fetches the image of width x height around (ra, dec), width and height
 * passed to the server as given (both must be above 0). Returns the name of
 * the file that holds it, uncompressed, or NULL. Every image server of a process writes the same
 * file, "/tmp/img<pid>.fits", which the next fetch overwrites; the name
 * belongs to the image server and stays valid until aiClose. */
const char* aiGetImage(AiHandle handle, double ra, double dec, double width, double height);

#ifdef __cplusplus
}
#endif

#endif /* ASTROCAT_H */
