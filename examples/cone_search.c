/* A cone search in the bundled Messier catalog through the C interface:
 * prints the id, position (decimal degrees, J2000) and magnitude of every
 * object within a radius of a position.
 *
 *   CATLIB_CONFIG=file:$PWD/data/catalogs.cfg build/examples/cone_search ?ra dec ?radius??
 *
 * ra and dec in decimal degrees (default 83.82 -5.39, near the Orion
 * Nebula), radius in arcminutes (default 60).
 */
#include <stdio.h>
#include <stdlib.h>

#include "astrocat.h"

/* Reads argument text as a number into *value; 0, or 1 when it is none. */
static int readNumber(const char* text, double* value) {
    char* end = NULL;
    *value = strtod(text, &end);
    return end == text || *end != '\0';
}

/* Reads the arguments ?ra dec ?radius?? into the three values; 0, or 1 when
 * they are not that. */
static int readArguments(int argc, char** argv, double* ra, double* dec, double* radius) {
    if (argc == 2 || argc > 4) return 1;
    if (argc > 2 && (readNumber(argv[1], ra) || readNumber(argv[2], dec))) return 1;
    return argc == 4 && readNumber(argv[3], radius);
}

/* Prints the rows of result: id, ra, dec, mag (blank when the catalog gives
 * none). Returns 0, or 1 after printing why a row could not be read. */
static int printRows(AcResult result) {
    int idCol = acrColIndex(result, "id");
    int magCol = acrColIndex(result, "mag");
    int nrows = acrNumRows(result);
    printf("%-6s %10s %10s %5s\n", "id", "ra", "dec", "mag");
    for (int row = 0; row < nrows; row++) {
        const char* id = NULL;
        AcWorldPos pos;
        double mag = 0.0;
        if (acrGetString(result, row, idCol, &id) != 0 || acrGetWC(result, row, &pos) != 0) {
            fprintf(stderr, "cone_search: row %d: %s\n", row, acGetError());
            return 1;
        }
        printf("%-6s %10.5f %+10.5f", id, pos.ra.val * 15.0, pos.dec.val);
        if (acrGetDouble(result, row, magCol, &mag) == 0)
            printf(" %5.1f\n", mag);
        else
            printf(" %5s\n", "");
    }
    return 0;
}

int main(int argc, char** argv) {
    double ra = 83.82, dec = -5.39, radius = 60.0;
    if (readArguments(argc, argv, &ra, &dec, &radius)) {
        fprintf(stderr, "usage: cone_search ?ra dec ?radius?? (degrees, degrees, arcminutes)\n");
        return 2;
    }

    AcHandle catalog = acOpen("messier");
    if (!catalog) {
        fprintf(stderr, "cone_search: %s (is CATLIB_CONFIG set to data/catalogs.cfg?)\n",
                acGetError());
        return 1;
    }
    AcResult result = NULL;
    int found = 0;
    int status = acCircularSearch(catalog, 0, NULL, ra, dec, 0.0, radius, 0.0, 0.0, 0, NULL,
                                  &found, &result);
    if (status != 0) {
        fprintf(stderr, "cone_search: %s\n", acGetError());
    } else {
        printf("%d object%s within %g arcminutes of ra %g dec %g\n", found, found == 1 ? "" : "s",
               radius, ra, dec);
        status = printRows(result);
        acrDelete(result);
    }
    acClose(catalog);
    return status;
}
