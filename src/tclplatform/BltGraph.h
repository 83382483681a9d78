// Filling BLT graph elements through BLT's own Tcl commands, so that the
// library does not link BLT.
#pragma once

#include <tcl.h>

// Puts numValues / 2 points, given as x, y pairs in values, into the element
// of the BLT graph widget graph. The points go into the BLT vectors xVector
// and yVector (created when missing), which become the element's -xdata and
// -ydata. Loads the BLT package when it is not loaded yet. Returns 0, or 1
// with the Tcl error in the interpreter result: "no such graph: <graph>",
// "not a BLT graph: <graph>" and "no element "<element>" in graph: <graph>"
// (the vectors are then left alone), or BLT's own.
int Blt_GraphElement(Tcl_Interp* interp, const char* graph, const char* element,
                     int numValues, const double* values, const char* xVector,
                     const char* yVector);
