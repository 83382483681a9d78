// ColourMap: the colour maps of the display (the -colormap option), each
// 256 colours from level 0 (the low limit) to 255: grey, invgrey, heat,
// cool, rainbow.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ColourMap {
    // The colours as red, green, blue bytes.
    std::array<std::array<uint8_t, 3>, 256> colours;

    // The map called name; 0, or 1 after reporting "bad -colormap value
    // "<name>": must be grey, ...".
    static int find(const char* name, ColourMap& map);
};
