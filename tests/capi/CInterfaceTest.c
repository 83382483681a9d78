/* The C interface as a C program uses it, linked with the astrocat library:
 * every function with null and good handles, against local catalogs of
 * tests/data and against catalog and image servers on the test HTTP server
 * (tests/support/httpd.tcl, started here). Every result is released and
 * every handle closed, so that a leak check finds nothing.
 *
 * Environment: CAT_TCLSH, CAT_TEST_SUPPORT and CAT_TEST_DATA, as ctest sets
 * them. Exits 0 when every check holds; prints each failed check. */
#define _POSIX_C_SOURCE 200809L /* mkdtemp, setenv */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "astrocat.h"

/* ------------------------------------------------------------- checks */

static int failures = 0;

/* Counts the failure and returns, so one run shows every failed check; main turns the count into
   the exit status. The library's last error is printed too, since it often explains the failure. */
static void report(const char* file, int line, const char* what, const char* detail) {
    fprintf(stderr, "%s:%d: check failed: %s%s (last error: \"%s\", code %d)\n", file, line,
            what, detail, acGetError(), acGetErrorCode());
    failures++;
}

/* The do-while wrapper makes the macro a single statement, which an if or else can take without
   braces. It has to be a macro so that the text and line are those of the check. */
#define CHECK(cond)                                          \
    do {                                                     \
        if (!(cond)) report(__FILE__, __LINE__, #cond, ""); \
    } while (0)

/* Each argument is evaluated once, so a library call can be passed directly. Both are widened to
   long, which lets int, short and char values share the macro. */
#define CHECK_INT(actual, expected)                                                    \
    do {                                                                               \
        long a_ = (long)(actual), e_ = (long)(expected);                               \
        if (a_ != e_) {                                                                \
            char d_[64];                                                               \
            snprintf(d_, sizeof d_, ": %ld, expected %ld", a_, e_);                    \
            report(__FILE__, __LINE__, #actual, d_);                                   \
        }                                                                              \
    } while (0)

/* A null actual text counts as a failure instead of reaching strcmp; expected must not be null.
   The buffer cuts only the printed detail, while the comparison covers the whole texts. */
#define CHECK_STR(actual, expected)                                                    \
    do {                                                                               \
        const char *a_ = (actual), *e_ = (expected);                                   \
        if (!a_ || strcmp(a_, e_) != 0) {                                              \
            char d_[512];                                                              \
            snprintf(d_, sizeof d_, ": \"%s\", expected \"%s\"", a_ ? a_ : "(null)", e_); \
            report(__FILE__, __LINE__, #actual, d_);                                   \
        }                                                                              \
    } while (0)

/* The tolerance is absolute. A NaN fails, because its comparison with <= is false. */
#define CHECK_NEAR(actual, expected, tolerance) CHECK(fabs((actual) - (expected)) <= (tolerance))

/* The error record holds the message "the error before" of a failure that
 * is not the one under test: acOpen of an unknown name. */
static void otherError(void) { CHECK(acOpen("the error before") == NULL); }

/* Says something only right after a call that failed: the record keeps an older message until
   another failure replaces it, which is why many checks call otherError first. */
static int lastErrorContains(const char* text) { return strstr(acGetError(), text) != NULL; }

/* A failed call of a check: its result, then the message and code. */
#define CHECK_BAD_HANDLE(call, failed, what)                      \
    do {                                                          \
        otherError();                                             \
        CHECK((call) == (failed));                                \
        CHECK_STR(acGetError(), "internal error: bad " what " handle"); \
        CHECK_INT(acGetErrorCode(), 22);                          \
    } while (0)

/* For functions that return a status. otherError replaces the record first, so the expected
   message can only come from this call; what must be a string literal, as it is joined to the text
   before it. */
#define CHECK_NULL_POINTER(call, what)                            \
    do {                                                          \
        otherError();                                             \
        CHECK_INT(call, 1);                                       \
        CHECK_STR(acGetError(), "internal error: null pointer for the " what); \
        CHECK_INT(acGetErrorCode(), 22);                          \
    } while (0)

/* A value the out variables hold before a call that must not change them. */
static int untouchedTarget;
/* The address of a static of this file, which no real result can have. It is only compared: it
   must not be passed to acrDelete or a getter. */
#define UNTOUCHED_RESULT ((AcResult)&untouchedTarget)
/* Negative, so it cannot be a row or column count, and different from the -1 that some functions
   return. */
#define UNTOUCHED_COUNT (-7)

/* --------------------------------------------------------- the server */

static pid_t serverPid = -1;
/* The writing end of the server's standard input; it stays open for the whole run, and stopServer
   closes it to end the server. */
static int serverStdin = -1;
/* Read from the server's output by startServer; writeConfig puts it into the urls, so the server
   must be started first. */
static int serverPort = -1;
/* An array and not a pointer to a literal, because mkdtemp writes the directory's real name over
   the X characters. */
static char tempDir[] = "/tmp/cat_capi_XXXXXX";
/* Filled by main before startServer, which passes it on to the server. */
static char logFile[256];

/* Exits with 2 when the variable is missing, to tell a broken setup from failed checks, which give
   1. */
static const char* env(const char* name) {
    const char* value = getenv(name);
    if (!value) {
        fprintf(stderr, "%s is not set\n", name);
        exit(2);
    }
    return value;
}

/* Starts httpd.tcl on the files of tests/data/http; its requests go to
 * logFile. Returns 0, or 1 when it could not be started. */
static int startServer(void) {
    const char* proxies[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                             "all_proxy", "ALL_PROXY"};
    for (size_t i = 0; i < sizeof proxies / sizeof proxies[0]; i++) unsetenv(proxies[i]);
    char script[512], root[512];
    snprintf(script, sizeof script, "%s/httpd.tcl", env("CAT_TEST_SUPPORT"));
    snprintf(root, sizeof root, "%s/http", env("CAT_TEST_DATA"));
    /* Looked up before the fork, so that a missing variable ends the test program itself and not
       just the child. */
    const char* tclsh = env("CAT_TCLSH");
    /* Each pair holds the reading end at 0 and the writing end at 1: in carries the server's
       standard input, out its standard output. */
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return 1;
    /* If fork fails, serverPid is -1 and the code below runs as the parent: with no writer left on
       the pipe, fscanf meets the end of input, so the port stays -1 and the start counts as
       failed. */
    serverPid = fork();
    if (serverPid == 0) {
        /* The server gets the pipe ends as its descriptors 0 and 1, which stay open across execl. */
        dup2(in[0], 0);
        dup2(out[1], 1);
        /* Needed for stopServer: if the child kept this writing end of its own input, it would
           never see the end of input when the parent closes serverStdin. */
        close(in[1]);
        close(out[0]);
        /* A library preloaded into the test, such as a memory checker, is not meant to be loaded
           into the Tcl shell as well. */
        unsetenv("LD_PRELOAD");
        execl(tclsh, tclsh, script, "-root", root, "-log", logFile, (char*)NULL);
        /* Reached only when execl fails. _exit skips the exit handlers and the stdio buffers
           copied from the parent; 127 is what shells give for a command that can't be run. */
        _exit(127);
    }
    close(in[0]);
    /* The parent has to give up its copy of the writing end, or fscanf would wait forever on a
       server that ends without printing a port. */
    close(out[1]);
    serverStdin = in[1];
    FILE* f = fdopen(out[0], "r");
    if (!f) return 1;
    /* Blocks until the server has written its line: "port 40123" sets serverPort to 40123. Any
       other text, or the end of the output, leaves -1. */
    if (fscanf(f, "port %d", &serverPort) != 1) serverPort = -1;
    fclose(f);
    return serverPort > 0 ? 0 : 1;
}

/* Closing the input comes before the wait, since the end of input is the only signal the server is
   given; the other way round, waitpid could block for good. Both tests also make the call valid
   after a start that failed halfway. */
static void stopServer(void) {
    if (serverStdin >= 0) close(serverStdin);
    if (serverPid > 0) waitpid(serverPid, NULL, 0);
}

/* 1 when the server's log holds text. */
static int logged(const char* text) {
    /* Only the first 16383 bytes of the log are searched, so a request has to be logged within
       them to be found. The log is never emptied between tests: a text to look for must not occur
       in an earlier request. */
    char buf[16384];
    FILE* f = fopen(logFile, "r");
    /* A log that can't be opened counts as not holding the text, so the check that asked fails. */
    if (!f) return 0;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    /* fread adds no terminator, and strstr needs one; the size passed above leaves room for it. */
    buf[n] = '\0';
    return strstr(buf, text) != NULL;
}

/* ------------------------------------------------------ configuration */

static char configFile[256];
/* Named by writeConfig, written by a search in testLocalSearches and removed by main. */
static char savedFile[256];

/* Writes the root configuration for the tests and names it in
 * CATLIB_CONFIG. */
static void writeConfig(void) {
    const char* data = env("CAT_TEST_DATA");
    snprintf(configFile, sizeof configFile, "%s/root.cfg", tempDir);
    FILE* f = fopen(configFile, "w");
    if (!f) {
        perror(configFile);
        exit(2);
    }
    /* A doubled %% leaves a single one in the file, so %%ra becomes the placeholder %ra that the
       library fills in. The arguments follow the entries: three data paths, the temporary
       directory, four ports and the directory again. Nothing creates missing.tab, so opening that
       entry must fail. */
    fprintf(f,
            "serv_type: local\nlong_name: Local Stars\nshort_name: stars\n"
            "url: %s/catalogs/stars.tab\n\n"
            "serv_type: local\nlong_name: Bad Positions\nshort_name: badpos\n"
            "url: %s/catalogs/bad_positions.tab\n\n"
            "serv_type: local\nlong_name: Pixel Table\nshort_name: pixels\n"
            "url: %s/tcl/astrocat_pix.tab\nra_col: -1\ndec_col: -1\nx_col: 1\ny_col: 2\n\n"
            "serv_type: local\nlong_name: Missing File\nshort_name: missing\n"
            "url: %s/missing.tab\n\n"
            "serv_type: catalog\nlong_name: Server Stars\nshort_name: server\n"
            "url: http://127.0.0.1:%d/catalogs/six.tab?ra=%%ra&dec=%%dec&r=%%r1,%%r2"
            "&m=%%m1,%%m2&n=%%n&id=%%id&cond=%%cond\n\n"
            "serv_type: catalog\nlong_name: Down Server\nshort_name: down\n"
            "url: http://127.0.0.1:%d/status/503/down?ra=%%ra&dec=%%dec&id=%%id&cond=%%cond\n\n"
            "serv_type: imagesvr\nlong_name: Test Images\nshort_name: images\n"
            "url: http://127.0.0.1:%d/tiny.fits?ra=%%ra&dec=%%dec&w=%%w&h=%%h\n\n"
            "serv_type: imagesvr\nlong_name: Down Images\nshort_name: downimages\n"
            "url: http://127.0.0.1:%d/status/503/down?ra=%%ra&dec=%%dec&w=%%w&h=%%h\n\n"
            "serv_type: directory\nlong_name: A Directory\nshort_name: dir\n"
            "url: file:%s/sub.cfg\n",
            data, data, data, tempDir, serverPort, serverPort, serverPort, serverPort, tempDir);
    /* Closing writes out the buffered text, so the file is complete before the library reads it. */
    fclose(f);
    char url[300];
    snprintf(url, sizeof url, "file:%s", configFile);
    /* Has to happen before the tests open catalogs by these short names. */
    setenv("CATLIB_CONFIG", url, 1);
    snprintf(savedFile, sizeof savedFile, "%s/saved.tab", tempDir);
}

/* -------------------------------------------------------- null handles */

static void testNullHandles(void) {
    const char* cols[] = {"mag"};
    const char* bounds[] = {"12"};
    /* The out variables start with marker values; the checks after the calls show that none of the
       failed calls wrote to them. */
    AcResult result = UNTOUCHED_RESULT;
    int nrows = UNTOUCHED_COUNT, numCols = UNTOUCHED_COUNT;
    const char* const* names = (const char* const*)&untouchedTarget;

    /* The counts give 1 on a failed check, like the status functions. */
    CHECK_BAD_HANDLE(acMore(NULL), 1, "catalog");
    CHECK_BAD_HANDLE(acNumCols(NULL), 1, "catalog");
    CHECK_BAD_HANDLE(acColIndex(NULL, "mag"), 1, "catalog");
    /* Functions that return a pointer signal the bad handle with NULL instead of 1. */
    CHECK_BAD_HANDLE(acColName(NULL, 0), NULL, "catalog");
    CHECK_BAD_HANDLE(acColNames(NULL), NULL, "catalog");
    CHECK_BAD_HANDLE(acGetDescription(NULL, &numCols, &names), 1, "catalog");
    CHECK_BAD_HANDLE(acGetObject(NULL, "S01", 0, NULL, &result), 1, "catalog");
    CHECK_BAD_HANDLE(acGetArea(NULL, 0, NULL, 10, 20, 10.1, 20.1, 0, 0, 0, NULL, &nrows, &result),
                     1, "catalog");
    CHECK_BAD_HANDLE(acCircularSearch(NULL, 0, NULL, 10, 20, 0, 4, 0, 0, 0, NULL, &nrows, &result),
                     1, "catalog");
    CHECK_BAD_HANDLE(acSearchClosestStar(NULL, 0, NULL, 10, 20, 0, 0, &result), 1, "catalog");
    CHECK_BAD_HANDLE(acCatalogSearch(NULL, 0, NULL, 1, cols, bounds, bounds, 0, NULL, &nrows,
                                     &result),
                     1, "catalog");
    /* Tested once after all the calls: a write by any one of them would still show here. */
    CHECK(result == UNTOUCHED_RESULT);
    CHECK_INT(nrows, UNTOUCHED_COUNT);
    CHECK_INT(numCols, UNTOUCHED_COUNT);
    CHECK(names == (const char* const*)&untouchedTarget);

    const char* text = "untouched";
    int i = UNTOUCHED_COUNT;
    double d = -7.5;
    float fl = -7.5f;
    short s = -7;
    char c = 'u';
    /* Eight different values, in the order hours, min, sec, val for ra and then for dec, so that a
       changed or swapped field can be noticed. */
    AcWorldPos pos = {{1, 2, 3.0, 4.0}, {5, 6, 7.0, 8.0}};
    CHECK_BAD_HANDLE(acrNumRows(NULL), 1, "query result");
    CHECK_BAD_HANDLE(acrNumCols(NULL), 1, "query result");
    CHECK_BAD_HANDLE(acrColIndex(NULL, "mag"), 1, "query result");
    CHECK_BAD_HANDLE(acrColNames(NULL), NULL, "query result");
    CHECK_BAD_HANDLE(acrGetString(NULL, 0, 0, &text), 1, "query result");
    CHECK_BAD_HANDLE(acrGetInt(NULL, 0, 0, &i), 1, "query result");
    CHECK_BAD_HANDLE(acrGetDouble(NULL, 0, 0, &d), 1, "query result");
    CHECK_BAD_HANDLE(acrGetFloat(NULL, 0, 0, &fl), 1, "query result");
    CHECK_BAD_HANDLE(acrGetShort(NULL, 0, 0, &s), 1, "query result");
    CHECK_BAD_HANDLE(acrGetChar(NULL, 0, 0, &c), 1, "query result");
    CHECK_BAD_HANDLE(acrGetNString(NULL, 0, "id", &text), 1, "query result");
    CHECK_BAD_HANDLE(acrGetNInt(NULL, 0, "id", &i), 1, "query result");
    CHECK_BAD_HANDLE(acrGetNDouble(NULL, 0, "id", &d), 1, "query result");
    CHECK_BAD_HANDLE(acrGetNFloat(NULL, 0, "id", &fl), 1, "query result");
    CHECK_BAD_HANDLE(acrGetNShort(NULL, 0, "id", &s), 1, "query result");
    CHECK_BAD_HANDLE(acrGetNChar(NULL, 0, "id", &c), 1, "query result");
    CHECK_BAD_HANDLE(acrGetWC(NULL, 0, &pos), 1, "query result");
    CHECK_STR(text, "untouched");
    CHECK(i == UNTOUCHED_COUNT && d == -7.5 && fl == -7.5f && s == -7 && c == 'u');
    /* Samples the first and the last field of the structure. */
    CHECK(pos.ra.hours == 1 && pos.dec.val == 8.0);

    /* acrDelete of a null handle fails the check; the closes say nothing. */
    otherError();
    /* Returns nothing, so CHECK_BAD_HANDLE can't be used and the message is checked by hand. */
    acrDelete(NULL);
    CHECK_STR(acGetError(), "internal error: bad query result handle");
    otherError();
    acClose(NULL);
    aiClose(NULL);
    /* The message set by otherError is still there, which shows that neither close reported
       anything. */
    CHECK(lastErrorContains("the error before"));
}

/* ------------------------------------------------------------- opening */

static void testOpen(void) {
    static const struct {
        const char* name;
        /* Only a part of the expected message: for "missing" the full text may hold the temporary
           directory, whose name changes with every run. */
        const char* message;
    } refused[] = {
        {"no such catalog", "unknown catalog name: no such catalog"},
        {"dir", "'dir' is of type 'directory', not a catalog, archive or image server"},
        {"missing", "missing.tab"},
        {NULL, "unknown catalog name: "},
    };
    for (size_t k = 0; k < sizeof refused / sizeof refused[0]; k++) {
        CHECK(acOpen(refused[k].name) == NULL);
        /* Calls report directly so that the output names the expected message; CHECK would print
           only the same expression for every entry. */
        if (!lastErrorContains(refused[k].message))
            report(__FILE__, __LINE__, "message of acOpen for ", refused[k].message);
    }
    /* The handle of a catalog whose open failed is null: every function
     * then fails its check. */
    AcHandle failed = acOpen("missing");
    CHECK_BAD_HANDLE(acNumCols(failed), 1, "catalog");
    AcResult r = UNTOUCHED_RESULT;
    CHECK_BAD_HANDLE(acGetObject(failed, "S01", 0, NULL, &r), 1, "catalog");
    CHECK(r == UNTOUCHED_RESULT);
    acClose(failed);
}

/* ------------------------------------------------------ local catalogs */

static void testColumns(void) {
    AcHandle h = acOpen("stars");
    CHECK(h != NULL);
    /* Going on with a null handle would only add a failure for every check below. */
    if (!h) return;
    CHECK_INT(acNumCols(h), 5);
    CHECK_STR(acColName(h, 0), "id");
    CHECK_STR(acColName(h, 4), "name");
    CHECK(acColName(h, 5) == NULL);
    CHECK(acColName(h, -1) == NULL);
    const char* const* names = acColNames(h);
    CHECK(names != NULL && strcmp(names[3], "mag") == 0);
    CHECK_INT(acColIndex(h, "mag"), 3);
    /* Column names are found whatever their case, and an unknown or null name gives -1, an
       ordinary answer and not a status. */
    CHECK_INT(acColIndex(h, "MAG"), 3);
    CHECK_INT(acColIndex(h, "nosuch"), -1);
    CHECK_INT(acColIndex(h, NULL), -1);

    int numCols = 0;
    const char* const* described = NULL;
    CHECK_INT(acGetDescription(h, &numCols, &described), 0);
    CHECK_INT(numCols, 5);
    /* Compares the pointers, not the texts: both functions must hand out the same array for one
       handle. */
    CHECK(described == names);
    /* Either out pointer may be null. */
    CHECK_INT(acGetDescription(h, NULL, NULL), 0);
    acClose(h);
}

/* Runs a circular search on h and returns the result (NULL on failure),
 * checking that status and count agree with it. */
static AcResult circle(AcHandle h, double ra, double dec, double r0, double r1, double m0,
                       double m1, int maxRows, const char* file) {
    /* On success the caller owns the result and must release it with acrDelete. */
    AcResult result = NULL;
    int nrows = UNTOUCHED_COUNT;
    /* After a failure nrows is not looked at, and NULL tells the caller that there is nothing to
       release. */
    if (acCircularSearch(h, 0, NULL, ra, dec, r0, r1, m0, m1, maxRows, file, &nrows, &result) != 0)
        return NULL;
    CHECK(result != NULL);
    CHECK_INT(acrNumRows(result), nrows);
    return result;
}

static void testLocalSearches(void) {
    AcHandle h = acOpen("stars");
    CHECK(h != NULL);
    if (!h) return;

    /* The 25 stars within 4 arcminutes of ra 10 dec 20; radius, magnitude
     * and row limits in the order of the arguments. */
    static const struct {
        /* Two zeros mean no limit: {0, 4, 0, 0} finds stars of every magnitude, and {0, 0, 12, 12}
           finds 6 rows at any distance, as many as the condition mag 12 to 12 below. Magnitudes
           may come in either order: 10, 11 and 11, 10 both give 5 rows. */
        double r0, r1, m0, m1;
        /* A maxRows of 0 sets no limit. more is 1 only when rows were left out: 10 of the 25 stars
           give 1, while a limit of exactly 25 gives 0. */
        int maxRows, rows, more;
    } circles[] = {
        {0, 4, 0, 0, 0, 25, 0},  {0, 4, 0, 0, 10, 10, 1},   {0, 4, 0, 0, 25, 25, 0},
        {0, 4, 10, 11, 0, 5, 0}, {0, 4, 11, 10, 0, 5, 0},    {2, 4, 0, 0, 0, 12, 0},
        {4, 5, 0, 0, 0, 0, 0},   {0, 0, 12, 12, 0, 6, 0},
    };
    for (size_t k = 0; k < sizeof circles / sizeof circles[0]; k++) {
        AcResult r = circle(h, 10, 20, circles[k].r0, circles[k].r1, circles[k].m0,
                            circles[k].m1, circles[k].maxRows, NULL);
        CHECK(r != NULL);
        if (!r) continue;
        /* acMore speaks of the last search on the handle, so it has to be read before the next
           circle call. */
        if (acrNumRows(r) != circles[k].rows || acMore(h) != circles[k].more) {
            char d[64];
            snprintf(d, sizeof d, " %zu: %d rows, more %d", k, acrNumRows(r), acMore(h));
            report(__FILE__, __LINE__, "circle", d);
        }
        acrDelete(r);
    }

    /* The box from (9.9, 19.9) to (10.1, 20.1) holds the 25 near stars. */
    AcResult r = NULL;
    int nrows = 0;
    CHECK_INT(acGetArea(h, 0, NULL, 9.9, 19.9, 10.1, 20.1, 0, 0, 0, NULL, &nrows, &r), 0);
    CHECK_INT(nrows, 25);
    acrDelete(r);
    /* A box with the far stars only, saved to a file that opens as a
     * catalog of its own. */
    r = NULL;
    CHECK_INT(acGetArea(h, 0, NULL, 49.5, -30.5, 54.5, -25.5, 0, 0, 0, savedFile, &nrows, &r), 0);
    CHECK_INT(nrows, 5);
    acrDelete(r);
    /* acOpen takes the path of a table file as well as a configured name. */
    AcHandle saved = acOpen(savedFile);
    CHECK(saved != NULL);
    r = NULL;
    /* With no conditions the three arrays may be null, and every row is selected. */
    CHECK_INT(acCatalogSearch(saved, 0, NULL, 0, NULL, NULL, NULL, 0, NULL, &nrows, &r), 0);
    CHECK_INT(nrows, 5);
    const char* id = NULL;
    /* Row 4 is the last of the five, so this also shows that the saved rows kept their number and
       end with F05. */
    CHECK_INT(acrGetNString(r, 4, "id", &id), 0);
    CHECK_STR(id, "F05");
    acrDelete(r);
    acClose(saved);

    /* Closest star: one row, within the magnitude range given. */
    r = NULL;
    CHECK_INT(acSearchClosestStar(h, 0, NULL, 10, 20, 15, 16, &r), 0);
    CHECK_INT(acrNumRows(r), 1);
    double mag = 0;
    CHECK_INT(acrGetNDouble(r, 0, "mag", &mag), 0);
    /* Both ends of the magnitude range count as inside. */
    CHECK(mag >= 15 && mag <= 16);
    acrDelete(r);

    /* By id: one row, or none for an unknown id. */
    r = NULL;
    CHECK_INT(acGetObject(h, "S05", 0, NULL, &r), 0);
    CHECK_INT(acrNumRows(r), 1);
    CHECK_INT(acrGetNString(r, 0, "name", &id), 0);
    /* The text was not allocated for the caller, so it is compared before the result is released
       and never freed here. */
    CHECK_STR(id, "m");
    acrDelete(r);
    r = NULL;
    CHECK_INT(acGetObject(h, "S99", 0, NULL, &r), 0);
    CHECK_INT(acrNumRows(r), 0);
    acrDelete(r);

    /* Conditions, with a missing lower bound array, and a row limit. */
    static const struct {
        const char* col;
        /* NULL here means that the whole array of lower bounds is left out of the call. Bounds are
           inclusive, so 12 to 12 finds the stars of exactly 12; those of name are compared as
           texts. Unlike the magnitudes of a circle, reversed bounds such as 10 to 9 select
           nothing. */
        const char* min;
        const char* max;
        int maxRows, rows;
    } conditions[] = {
        {"mag", "12", "12", 0, 6},    {"mag", NULL, "10.25", 0, 2}, {"name", "a", "m", 0, 15},
        {"mag", "10", "9", 0, 0},     {"mag", "12", "12", 3, 3},
    };
    for (size_t k = 0; k < sizeof conditions / sizeof conditions[0]; k++) {
        const char* cols[] = {conditions[k].col};
        const char* mins[] = {conditions[k].min};
        const char* maxs[] = {conditions[k].max};
        r = NULL;
        nrows = UNTOUCHED_COUNT;
        int status = acCatalogSearch(h, 0, NULL, 1, cols, conditions[k].min ? mins : NULL, maxs,
                                     conditions[k].maxRows, NULL, &nrows, &r);
        if (status != 0 || nrows != conditions[k].rows || acrNumRows(r) != nrows) {
            char d[64];
            snprintf(d, sizeof d, " %zu: status %d, %d rows", k, status, nrows);
            report(__FILE__, __LINE__, "condition", d);
        }
        acrDelete(r);
    }

    /* Failed searches leave the caller's variables as they were. */
    const char* unknown[] = {"nosuch"};
    /* The markers are not set again between the failing calls below, so each later check also
       covers the calls before it. */
    r = UNTOUCHED_RESULT;
    nrows = UNTOUCHED_COUNT;
    CHECK_INT(acCatalogSearch(h, 0, NULL, 1, unknown, unknown, unknown, 0, NULL, &nrows, &r), 1);
    CHECK(lastErrorContains("nosuch"));
    CHECK(r == UNTOUCHED_RESULT);
    CHECK_INT(nrows, UNTOUCHED_COUNT);
    /* A right ascension of 400 degrees is refused before any search, as is the declination 95 in
       the next call. */
    CHECK_INT(acCircularSearch(h, 0, NULL, 400, 20, 0, 4, 0, 0, 0, NULL, &nrows, &r), 1);
    CHECK(lastErrorContains("invalid RA"));
    CHECK(r == UNTOUCHED_RESULT);
    CHECK_INT(nrows, UNTOUCHED_COUNT);
    CHECK_INT(acGetArea(h, 0, NULL, 10, 20, 10, 95, 0, 0, 0, NULL, &nrows, &r), 1);
    CHECK(lastErrorContains("invalid Dec"));
    CHECK(r == UNTOUCHED_RESULT);
    CHECK_INT(nrows, UNTOUCHED_COUNT);
    /* The rows were found, but the file could not be written. */
    CHECK_INT(acCircularSearch(h, 0, NULL, 10, 20, 0, 4, 0, 0, 0, "/nonexistent/folder/x.tab",
                               &nrows, &r),
              1);
    CHECK(lastErrorContains("/nonexistent/folder/x.tab"));
    CHECK(r == UNTOUCHED_RESULT);
    CHECK_INT(nrows, UNTOUCHED_COUNT);

    /* The result is the one out pointer that must be given; nrows may be
     * null. */
    CHECK_NULL_POINTER(acGetObject(h, "S01", 0, NULL, NULL), "result");
    CHECK_NULL_POINTER(acCircularSearch(h, 0, NULL, 10, 20, 0, 4, 0, 0, 0, NULL, &nrows, NULL),
                       "result");
    CHECK_NULL_POINTER(acGetArea(h, 0, NULL, 9.9, 19.9, 10.1, 20.1, 0, 0, 0, NULL, NULL, NULL),
                       "result");
    CHECK_NULL_POINTER(acSearchClosestStar(h, 0, NULL, 10, 20, 0, 0, NULL), "result");
    CHECK_NULL_POINTER(acCatalogSearch(h, 0, NULL, 0, NULL, NULL, NULL, 0, NULL, NULL, NULL),
                       "result");
    CHECK_INT(nrows, UNTOUCHED_COUNT);
    /* r still holds the marker, which must not reach acrDelete if the next call fails. */
    r = NULL;
    CHECK_INT(acCircularSearch(h, 0, NULL, 10, 20, 0, 4, 0, 0, 0, NULL, NULL, &r), 0);
    CHECK_INT(acrNumRows(r), 25);
    acrDelete(r);

    acClose(h);
}

/* ------------------------------------------------------------- results */

/* The result of the 25 near stars, its catalog already closed: a result
 * does not depend on its catalog. */
static AcResult nearStars(void) {
    AcHandle h = acOpen("stars");
    AcResult r = h ? circle(h, 10, 20, 0, 4, 0, 0, 0, NULL) : NULL;
    /* Also reached when acOpen failed: closing a null handle does nothing. */
    acClose(h);
    return r;
}

static void testCells(void) {
    AcResult r = nearStars();
    CHECK(r != NULL);
    if (!r) return;
    CHECK_INT(acrNumRows(r), 25);
    CHECK_INT(acrNumCols(r), 5);
    const char* const* names = acrColNames(r);
    CHECK(names != NULL && strcmp(names[4], "name") == 0);
    CHECK_INT(acrColIndex(r, "Dec"), 2);
    CHECK_INT(acrColIndex(r, "nosuch"), -1);
    CHECK_INT(acrColIndex(r, NULL), -1);

    const char* text = NULL;
    int i = 0;
    double d = 0;
    float f = 0;
    short s = 0;
    char c = 0;
    CHECK_INT(acrGetString(r, 0, 0, &text), 0);
    CHECK_STR(text, "S01");
    CHECK_INT(acrGetDouble(r, 1, 3, &d), 0);
    /* An exact comparison works because 10.25 can be stored in binary without rounding, as can
       10.5 below. */
    CHECK(d == 10.25);
    CHECK_INT(acrGetFloat(r, 1, 3, &f), 0);
    CHECK(f == 10.25f);
    /* The integer getters accept a cell with a fraction and drop it: 10.25 gives 10. */
    CHECK_INT(acrGetInt(r, 1, 3, &i), 0);
    CHECK_INT(i, 10);
    CHECK_INT(acrGetShort(r, 24, 3, &s), 0);
    CHECK_INT(s, 16);
    /* The char getter gives the first character of the cell, here of the star's name; for an id
       such as S03 it gives S. */
    CHECK_INT(acrGetChar(r, 1, 4, &c), 0);
    CHECK_INT(c, 'b');
    CHECK_INT(acrGetNString(r, 2, "NAME", &text), 0);
    CHECK_STR(text, "gamma");
    CHECK_INT(acrGetNDouble(r, 2, "mag", &d), 0);
    CHECK(d == 10.5);
    CHECK_INT(acrGetNFloat(r, 2, "mag", &f), 0);
    CHECK(f == 10.5f);
    CHECK_INT(acrGetNInt(r, 2, "mag", &i), 0);
    CHECK_INT(i, 10);
    CHECK_INT(acrGetNShort(r, 2, "mag", &s), 0);
    CHECK_INT(s, 10);
    CHECK_INT(acrGetNChar(r, 2, "id", &c), 0);
    CHECK_INT(c, 'S');

    /* Bad rows, columns and texts: the table's messages, values kept. */
    text = "kept";
    d = -1.5;
    i = -1;
    static const struct {
        /* The result has 25 rows and 5 columns, so 25 and 5 are the first indexes past the end and
           -1 the last one before the start. */
        int row, col;
        const char* message;
    } bad[] = {
        {25, 0, "row index 25 out of range (max 24)"},
        {-1, 0, "row index -1 out of range (max 24)"},
        {0, 5, "column index 5 out of range (max 4)"},
        {0, -1, "column index -1 out of range (max 4)"},
    };
    for (size_t k = 0; k < sizeof bad / sizeof bad[0]; k++) {
        otherError();
        CHECK_INT(acrGetString(r, bad[k].row, bad[k].col, &text), 1);
        CHECK_STR(acGetError(), bad[k].message);
        /* The record is replaced again, because both getters are expected to give the same message
           and the first one's would otherwise satisfy the second check. */
        otherError();
        CHECK_INT(acrGetDouble(r, bad[k].row, bad[k].col, &d), 1);
        CHECK_STR(acGetError(), bad[k].message);
    }
    /* The message counts from 1, so cell (0, 0) is called row 1, col 1, whereas the range messages
       above use the indexes as passed. */
    CHECK_INT(acrGetInt(r, 0, 0, &i), 1);
    CHECK_STR(acGetError(),
              "error in tab table input: row 1, col 1, expected int, but found 'S01'");
    CHECK_INT(acrGetNDouble(r, 0, "name", &d), 1);
    CHECK_INT(acrGetNString(r, 0, "nosuch", &text), 1);
    CHECK_STR(acGetError(), "invalid result column: nosuch");
    /* A null column name is reported like an empty one, with nothing after the colon. */
    CHECK_INT(acrGetNInt(r, 0, NULL, &i), 1);
    CHECK_STR(acGetError(), "invalid result column: ");
    CHECK_INT(acrGetNString(r, 30, "id", &text), 1);
    CHECK(lastErrorContains("row index 30 out of range"));
    CHECK_STR(text, "kept");
    CHECK(d == -1.5);
    CHECK_INT(i, -1);

    /* Null value pointers, by index and by name. */
    CHECK_NULL_POINTER(acrGetString(r, 0, 0, NULL), "value");
    CHECK_NULL_POINTER(acrGetInt(r, 0, 0, NULL), "value");
    CHECK_NULL_POINTER(acrGetDouble(r, 0, 0, NULL), "value");
    CHECK_NULL_POINTER(acrGetFloat(r, 0, 0, NULL), "value");
    CHECK_NULL_POINTER(acrGetShort(r, 0, 0, NULL), "value");
    CHECK_NULL_POINTER(acrGetChar(r, 0, 0, NULL), "value");
    CHECK_NULL_POINTER(acrGetNString(r, 0, "id", NULL), "value");
    CHECK_NULL_POINTER(acrGetNInt(r, 0, "id", NULL), "value");
    CHECK_NULL_POINTER(acrGetNDouble(r, 0, "id", NULL), "value");
    CHECK_NULL_POINTER(acrGetNFloat(r, 0, "id", NULL), "value");
    CHECK_NULL_POINTER(acrGetNShort(r, 0, "id", NULL), "value");
    CHECK_NULL_POINTER(acrGetNChar(r, 0, "id", NULL), "value");
    CHECK_NULL_POINTER(acrGetWC(r, 0, NULL), "position");
    acrDelete(r);
}

/* The one row of catalog `name` whose id is id; NULL on failure. */
static AcResult object(const char* name, const char* id) {
    AcHandle h = acOpen(name);
    AcResult r = NULL;
    /* The parts are tested from left to right, so a failed open or search stops before the later
       calls are made with a null handle or result. */
    CHECK(h != NULL && acGetObject(h, id, 0, NULL, &r) == 0 && acrNumRows(r) == 1);
    /* Closed before the result is returned; the caller still has to release the result. */
    acClose(h);
    return r;
}

static void testPositions(void) {
    AcResult r = object("stars", "S01");
    AcWorldPos pos;
    CHECK_INT(acrGetWC(r, 0, &pos), 0);
    /* ra 10.008868 degrees: 0h 40m 2.12832s; dec +20 degrees. */
    CHECK_NEAR(pos.ra.val, 10.008868 / 15, 1e-12);
    /* ra.val counts hours and dec.val degrees. 10.008868 / 15 is 0.667257867 hours, or 40.035472
       minutes, and the fraction 0.035472 of a minute is 2.12832 seconds. */
    CHECK_INT(pos.ra.hours, 0);
    CHECK_INT(pos.ra.min, 40);
    CHECK_NEAR(pos.ra.sec, 2.12832, 1e-6);
    CHECK_NEAR(pos.dec.val, 20.0, 1e-12);
    CHECK_INT(pos.dec.hours, 20);
    CHECK_INT(pos.dec.min, 0);
    CHECK_NEAR(pos.dec.sec, 0.0, 1e-6);
    acrDelete(r);

    /* A southern position: the fields are of the absolute value, the sign
     * is val's. ra 52.5 degrees: 3h 30m. */
    r = object("stars", "F03");
    CHECK_INT(acrGetWC(r, 0, &pos), 0);
    CHECK_INT(pos.ra.hours, 3);
    CHECK_INT(pos.ra.min, 28);
    /* The sign shows only in val, -28.0, while hours below is 28; code that rebuilds a declination
       from the fields has to take the sign from val. */
    CHECK_NEAR(pos.dec.val, -28.0, 1e-12);
    CHECK_INT(pos.dec.hours, 28);
    CHECK_INT(pos.dec.min, 0);
    acrDelete(r);

    /* Rows without world coordinates: status 1, record unchanged. */
    static const struct {
        /* The badpos rows fail for their own cells: letters, an empty text, and 360, which is
           already outside the valid range. The pixels entry fails as a whole, since its
           configuration sets ra_col and dec_col to -1. */
        const char* catalog;
        const char* id;
        const char* message;
    } without[] = {
        {"badpos", "letters", "invalid RA: abc"},
        {"badpos", "empty_dec", "invalid Dec: "},
        {"badpos", "ra_360", "invalid RA: 360"},
        {"pixels", "p1", "catalog does not support world coordinates"},
    };
    for (size_t k = 0; k < sizeof without / sizeof without[0]; k++) {
        r = object(without[k].catalog, without[k].id);
        /* Set anew for each row, so that a write to pos in one round can't hide in the next. */
        AcWorldPos kept = {{1, 2, 3.0, 4.0}, {5, 6, 7.0, 8.0}};
        pos = kept;
        otherError();
        CHECK_INT(acrGetWC(r, 0, &pos), 1);
        if (!lastErrorContains(without[k].message))
            report(__FILE__, __LINE__, "message of acrGetWC for ", without[k].id);
        /* Compares all eight fields at once, so not even one of them may be filled before the
           failure. */
        CHECK(memcmp(&pos, &kept, sizeof pos) == 0);
        acrDelete(r);
    }
    r = object("stars", "S01");
    otherError();
    /* The result holds a single row, so row 1 is the first one past the end. */
    CHECK_INT(acrGetWC(r, 1, &pos), 1);
    CHECK_STR(acGetError(), "row index 1 out of range (max 0)");
    acrDelete(r);
}

/* ----------------------------------------------------- server catalogs */

static void testServerCatalog(void) {
    AcHandle h = acOpen("server");
    CHECK(h != NULL);
    if (!h) return;
    /* The columns come from a one-row query. */
    CHECK_INT(acNumCols(h), 4);
    CHECK_STR(acColName(h, 3), "mag");
    CHECK_INT(acColIndex(h, "dec"), 2);

    /* The arguments reach the server in their order, the position as
     * J2000 sexagesimal text; six rows with a limit of 5 give 5 and more. */
    AcResult r = NULL;
    int nrows = 0;
    /* The request asks for n=6, one more than the limit of 5. The sixth row is dropped, but its
       arrival tells acMore that more rows exist. */
    CHECK_INT(acCircularSearch(h, 0, NULL, 10, 20, 1, 5, 11, 13, 5, NULL, &nrows, &r), 0);
    CHECK_INT(nrows, 5);
    CHECK_INT(acMore(h), 1);
    /* The position 10 degrees is sent as 10 / 15 hours, which is 00:40:00. Conditions and id are
       not given, so their places stay empty. */
    CHECK(logged("ra=00:40:00.000&dec=+20:00:00.00&r=1,5&m=11,13&n=6&id=&cond="));
    const char* id = NULL;
    CHECK_INT(acrGetString(r, 4, 0, &id), 0);
    CHECK_STR(id, "s5");
    acrDelete(r);

    const char* cols[] = {"mag"};
    const char* mins[] = {"10"};
    const char* maxs[] = {"12"};
    r = NULL;
    CHECK_INT(acCatalogSearch(h, 0, NULL, 1, cols, mins, maxs, 0, NULL, &nrows, &r), 0);
    CHECK_INT(nrows, 6);
    CHECK_INT(acMore(h), 0);
    /* A condition travels as the column's name, an equals sign and the two bounds separated by a
       comma. */
    CHECK(logged("&cond=mag=10,12"));
    acrDelete(r);

    r = NULL;
    CHECK_INT(acGetObject(h, "s3", 0, NULL, &r), 0);
    CHECK(logged("&id=s3&"));
    acrDelete(r);

    r = NULL;
    CHECK_INT(acSearchClosestStar(h, 0, NULL, 150, -30, 9, 14, &r), 0);
    /* No radius was given, so both its places are empty. One star is wanted and n=2 is asked,
       again one more than the limit; 150 degrees are 10 hours. */
    CHECK(logged("ra=10:00:00.000&dec=-30:00:00.00&r=,&m=9,14&n=2"));
    acrDelete(r);

    r = NULL;
    /* Both corners are the same point, so the box has no size; the request still carries an outer
       radius above zero, 1e-09. */
    CHECK_INT(acGetArea(h, 0, NULL, 10, 20, 10, 20, 0, 0, 0, NULL, &nrows, &r), 0);
    CHECK(logged("ra=00:40:00.000&dec=+20:00:00.00&r=0,1e-09"));
    acrDelete(r);

    int numCols = 0;
    CHECK_INT(acGetDescription(h, &numCols, NULL), 0);
    CHECK_INT(numCols, 4);
    acClose(h);

    /* A server that fails: status 1, the variables kept. */
    h = acOpen("down");
    CHECK(h != NULL);
    r = UNTOUCHED_RESULT;
    nrows = UNTOUCHED_COUNT;
    CHECK_INT(acCircularSearch(h, 0, NULL, 10, 20, 0, 5, 0, 0, 0, NULL, &nrows, &r), 1);
    CHECK(lastErrorContains("HTTP error 503"));
    CHECK_INT(acGetObject(h, "s1", 0, NULL, &r), 1);
    CHECK(r == UNTOUCHED_RESULT);
    CHECK_INT(nrows, UNTOUCHED_COUNT);
    /* Its columns can't be learnt. */
    CHECK_INT(acNumCols(h), -1);
    CHECK(acColNames(h) == NULL);
    int kept = UNTOUCHED_COUNT;
    CHECK_INT(acGetDescription(h, &kept, NULL), 1);
    CHECK(lastErrorContains("couldn't get catalog info"));
    CHECK_INT(kept, UNTOUCHED_COUNT);
    acClose(h);
}

/* -------------------------------------------------------------- images */

static int fileExists(const char* name) {
    struct stat st;
    /* Any failure of stat counts as a missing file. */
    return stat(name, &st) == 0;
}

/* 1 when the file begins as a FITS image does. */
static int isFits(const char* name) {
    /* One byte more than is read and filled with zeros, so the text is terminated however few
       bytes arrive. */
    char head[7] = "";
    /* A null name is accepted, since the caller may pass on the result of a failed image request. */
    FILE* f = name ? fopen(name, "r") : NULL;
    if (!f) return 0;
    size_t n = fread(head, 1, 6, f);
    fclose(f);
    return n == 6 && strcmp(head, "SIMPLE") == 0;
}

static void testImageServers(void) {
    CHECK_BAD_HANDLE(aiGetImage(NULL, 10, 20, 2, 3), NULL, "image server");
    /* aiOpen takes entries of type imagesvr only, whereas acOpen below accepts the same images
       entry as a catalog. */
    CHECK(aiOpen("server") == NULL);
    CHECK_STR(acGetError(), "'server' is of type 'catalog', and not 'imagesvr' as required here");
    CHECK(aiOpen("no such server") == NULL);
    CHECK(lastErrorContains("unknown catalog name: no such server"));

    /* Every image server of the process writes one file. */
    char shared[64];
    /* The process number in the name keeps test programs that run at the same time from sharing
       the file. */
    snprintf(shared, sizeof shared, "/tmp/img%d.fits", (int)getpid());
    /* Two handles on one entry, used in turn, show that both return the same path and that each
       request still carries its own position and size. */
    AiHandle a = aiOpen("images"), b = aiOpen("images");
    CHECK(a != NULL && b != NULL);
    CHECK_STR(aiGetImage(a, 10, 20, 2, 3), shared);
    CHECK(isFits(shared));
    CHECK(logged("GET /tiny.fits?ra=00:40:00.000&dec=+20:00:00.00&w=2&h=3"));
    CHECK_STR(aiGetImage(b, 150, -30, 1.5, 0.5), shared);
    CHECK(logged("GET /tiny.fits?ra=10:00:00.000&dec=-30:00:00.00&w=1.5&h=0.5"));
    CHECK_STR(aiGetImage(a, 10, 20, 2, 3), shared);

    otherError();
    /* A width of 0 counts as not set. The handle stays usable, and the next call fails only for
       its own bad position. */
    CHECK(aiGetImage(a, 10, 20, 0, 3) == NULL);
    CHECK_STR(acGetError(), "must set position, width and height for image request");
    CHECK(aiGetImage(a, 400, 20, 2, 3) == NULL);
    CHECK_STR(acGetError(), "invalid RA: 400");
    AiHandle down = aiOpen("downimages");
    CHECK(aiGetImage(down, 10, 20, 2, 3) == NULL);
    CHECK(lastErrorContains("HTTP error 503"));
    aiClose(down);
    aiClose(b);
    aiClose(a);
    /* Checked only now that all three handles are closed, since the file is shared between them. */
    CHECK(!fileExists(shared));

    /* An image server opened as a catalog: a new file for every image,
     * the previous one removed, the last one removed by acClose. */
    AcHandle h = acOpen("images");
    CHECK(h != NULL);
    const char* file = acGetImage(h, 10, 20, 2, 3);
    CHECK(file != NULL && strncmp(file, "/tmp/cat", 8) == 0);
    char first[256];
    /* The name is copied because the next acGetImage replaces the image, and the old name is
       needed to check that its file is gone. */
    snprintf(first, sizeof first, "%s", file ? file : "");
    CHECK(isFits(first));
    file = acGetImage(h, 150, -30, 4, 5);
    /* The new name must differ from the copy; comparing with the old pointer would not be reliable
       after the second call. */
    CHECK(file != NULL && strcmp(file, first) != 0);
    CHECK(isFits(file));
    CHECK(!fileExists(first));
    CHECK(logged("GET /tiny.fits?ra=10:00:00.000&dec=-30:00:00.00&w=4&h=5"));
    char last[256];
    /* Copied for the same reason: the name is used after acClose, when the handle's own text can
       no longer be relied on. */
    snprintf(last, sizeof last, "%s", file ? file : "");

    otherError();
    CHECK(acGetImage(h, 10, 20, -1, 3) == NULL);
    CHECK(lastErrorContains("negative width or height"));
    CHECK(acGetImage(h, 10, 95, 2, 3) == NULL);
    CHECK_STR(acGetError(), "invalid Dec: 95");
    AcResult r = UNTOUCHED_RESULT;
    /* An image server opened as a catalog refuses searches, and the failure leaves r at its
       marker. */
    CHECK_INT(acCircularSearch(h, 0, NULL, 10, 20, 0, 5, 0, 0, 0, NULL, NULL, &r), 1);
    CHECK(lastErrorContains("not allowed for catalogs of type imagesvr"));
    CHECK(r == UNTOUCHED_RESULT);
    acClose(h);
    /* Also shows that the failed requests in between did not keep acClose from removing the last
       image. */
    CHECK(!fileExists(last));

    h = acOpen("downimages");
    CHECK(acGetImage(h, 10, 20, 2, 3) == NULL);
    CHECK(lastErrorContains("HTTP error 503"));
    acClose(h);

    /* Not an image server. */
    h = acOpen("stars");
    otherError();
    CHECK(acGetImage(h, 10, 20, 2, 3) == NULL);
    CHECK(lastErrorContains("not allowed for catalogs of type local"));
    acClose(h);
    CHECK_BAD_HANDLE(acGetImage(NULL, 10, 20, 2, 3), NULL, "catalog");
}

int main(void) {
    if (!mkdtemp(tempDir)) {
        perror("mkdtemp");
        return 2;
    }
    /* The order of the setup matters: the directory gives the log its name, the server needs the
       log's name, and writeConfig needs the server's port. */
    snprintf(logFile, sizeof logFile, "%s/httpd.log", tempDir);
    if (startServer() != 0) {
        fprintf(stderr, "the test HTTP server did not start\n");
        /* Even a failed start can leave a child process and an open pipe behind, and stopServer
           handles whichever of them exist. */
        stopServer();
        return 2;
    }
    writeConfig();

    testNullHandles();
    testOpen();
    testColumns();
    testLocalSearches();
    testCells();
    testPositions();
    testServerCatalog();
    testImageServers();

    /* The server is stopped before its log is removed, so that it can't write to the directory
       during the cleanup. */
    stopServer();
    /* rmdir removes only an empty directory, so the files go first. Results of remove are ignored,
       as savedFile is missing when the search that writes it failed. */
    remove(savedFile);
    remove(configFile);
    remove(logFile);
    rmdir(tempDir);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    /* Gives 1 and not the count: only the low eight bits of an exit status are passed on, so 256
       failures would look like success. */
    return failures ? 1 : 0;
}
