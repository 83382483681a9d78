// AstroQuery: the description of one catalog search, filled through
// validating setters. Radii, widths and heights are in arcminutes for world
// positions and in pixels for image positions; magnitudes are plain numbers.
// A pair of numbers that are both 0 is a pair not given.
#pragma once

#include "catalogs/WorldOrImageCoords.h"

class AstroQuery {
public:
    // The radius of a point (arcminutes or pixels): far below the precision
    // of any catalog, far above the rounding of positions read from cells
    // (about 1e-12), so that it holds just the rows at that position, however
    // their cells write it.
    static constexpr double POINT_RADIUS = 1e-9;
    // The lower bound of a single magnitude limit: brighter than any object,
    // so that the limit keeps the brightest ones; servers are sent it too.
    static constexpr double NO_BRIGHT_LIMIT = -99.0;

    AstroQuery() = default;
    AstroQuery(const AstroQuery& other);
    AstroQuery& operator=(const AstroQuery& other);
    ~AstroQuery();

    // Setters: each returns 0, or reports why it refuses (the query unchanged)
    // and returns 1. The array setters copy the arrays given (owned 0) or take
    // them over (owned 1: blocks made by copyArray, released by the query, also
    // when the setter refuses them).
    int id(const char* text);
    int pos(const WorldOrImageCoords& p);
    // The box with corners p1 and p2: its centre, the radius from there to a
    // corner, its width and height. The radius is at least POINT_RADIUS:
    // two equal corners are a point, not a radius of 0 (no radius).
    int pos(const WorldOrImageCoords& p1, const WorldOrImageCoords& p2);
    int radius(double r);
    int radius(double r1, double r2);
    // Every magnitude up to m: the range NO_BRIGHT_LIMIT to m.
    int mag(double m);
    // The range between m1 and m2, in either order.
    int mag(double m1, double m2);
    int dim(double width, double height);
    int maxRows(int n);
    int colNames(int n, char** names, int owned = 0);
    int sort(int n, char** names, int owned = 0);
    int condition(int n, char** cols, char** minValues, char** maxValues, int owned = 0);
    int sortOrder(int n);

    const char* id() const { return id_; }
    const WorldOrImageCoords& pos() const { return pos_; }
    double mag1() const { return mag1_; }
    double mag2() const { return mag2_; }
    double radius1() const { return radius1_; }
    double radius2() const { return radius2_; }
    double width() const { return width_; }
    double height() const { return height_; }
    int numCols() const { return numCols_; }
    char** colNames() const { return colNames_; }
    // The i-th wanted column, or null when i is out of range.
    const char* colName(int i) const;
    int maxRows() const { return maxRows_; }
    int numSortCols() const { return numSortCols_; }
    char** sortCols() const { return sortCols_; }
    int sortOrder() const { return sortOrder_; }
    int numSearchCols() const { return numSearchCols_; }
    char** searchCols() const { return searchCols_; }
    char** minValues() const { return minValues_; }
    char** maxValues() const { return maxValues_; }

private:
    void release();
    void copyFrom(const AstroQuery& other);

    char* id_ = nullptr;
    WorldOrImageCoords pos_;
    double mag1_ = 0.0;
    double mag2_ = 0.0;
    double radius1_ = 0.0;
    double radius2_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    int numCols_ = 0;
    char** colNames_ = nullptr;
    int maxRows_ = 0;
    int numSortCols_ = 0;
    char** sortCols_ = nullptr;
    int sortOrder_ = 0;
    int numSearchCols_ = 0;
    char** searchCols_ = nullptr;
    char** minValues_ = nullptr;
    char** maxValues_ = nullptr;
};

// The name-array check of colNames and sort: 0 when n and names agree,
// else 1 after reporting "invalid column name arguments" or "incomplete
// column name array" (code 22).
int check(int n, char** names);
