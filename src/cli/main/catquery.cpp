// The catquery program; its work is in cli/CatQueryMain.cpp, which the
// tests of the cli layer link too (this file is outside the layer's
// sources, so that they have a main of their own).
#include "cli/CatQueryMain.h"

int main(int argc, char** argv) { return catQueryMain(argc, argv); }
