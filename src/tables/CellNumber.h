// Reading numbers from table cells.
//
// Every numeric reading of a cell (searches, sorting, typed get) goes
// through these functions, so that all of them agree with sscanf: a cell is
// a number exactly when sscanf reads one from it, and its value is the one
// sscanf gives.
#pragma once

#include <cstdint>

// Returns 1 and sets value when sscanf(text, "%lf", &value) would read a
// number from text (leading numeric text suffices); else returns 0 and
// leaves value alone. Common decimal texts are read without sscanf.
int readCellNumber(const char* text, double& value);

// Returns 1 and sets value when sscanf(text, "%d") reads an integer that
// fits an int; else returns 0 and leaves value alone.
int readCellInt(const char* text, int& value);

// Returns 1 and sets value when the cell reads as an int between -32768
// and 32767; else returns 0 and leaves value alone.
int readCellShort(const char* text, short& value);

// Returns 1 and sets value when sscanf(text, "%f") reads a number.
int readCellFloat(const char* text, float& value);

// The sort key of a cell, one integer whose order is the order of cells
// within a sort column: numbers first, by value (0 and -0 alike), then the
// cells that read as NaN, then texts, by their first textKeyBytes bytes
// (strcmp order). When two text keys are equal and textContinues(key), the
// order is strcmp's of the cells' remaining bytes; else the cells are equal.
uint64_t cellSortKey(const char* cell);
constexpr int textKeyBytes = 6;
// The sort key of a cell that reads as the number v (not NaN).
uint64_t numberSortKey(double v);

// Returns true when key is a text key that may not hold its whole text
// (the text has textKeyBytes bytes or more).
bool textContinues(uint64_t key);
