// ColourMap: colour maps made from a few colours, linear between them.
#include "quon/ColourMap.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/ErrorRecord.h"
#include "tclplatform/ChoiceList.h"

namespace {

// A colour at a level (0 to 1) of a map.
struct Stop {
    double level;
    // Each from 0 to 1; fill scales them to 0 to 255.
    double r, g, b;
};

struct MapRow {
    const char* name;
    // Needs at least two stops with strictly rising levels, because fill divides by the difference
    // of neighbouring levels.
    std::vector<Stop> stops;  // by level, from 0 to 1
};

const MapRow maps[] = {
    {"grey", {{0, 0, 0, 0}, {1, 1, 1, 1}}},
    {"invgrey", {{0, 1, 1, 1}, {1, 0, 0, 0}}},
    {"heat", {{0, 0, 0, 0}, {0.34, 1, 0, 0}, {0.67, 1, 1, 0}, {1, 1, 1, 1}}},
    {"cool", {{0, 0, 0, 0}, {0.5, 0, 0, 1}, {0.75, 0, 1, 1}, {1, 1, 1, 1}}},
    {"rainbow",
     {{0, 0.5, 0, 1},
      {0.2, 0, 0, 1},
      {0.4, 0, 1, 1},
      {0.6, 0, 1, 0},
      {0.8, 1, 1, 0},
      {1, 1, 0, 0}}},
};

// Finds the pair of stops around each level and mixes them. For "heat" at level 128, t is about
// 0.502, between the stops 0.34 and 0.67, so f is about 0.49 and the colour is 255, 125, 0.
void fill(const MapRow& row, ColourMap& map) {
    for (int level = 0; level < 256; level++) {
        double t = level / 255.0;
        size_t i = 1;
        while (i + 1 < row.stops.size() && row.stops[i].level < t) i++;
        const Stop &a = row.stops[i - 1], &b = row.stops[i];
        double f = (t - a.level) / (b.level - a.level);
        // Keeps the mix between its two stops, so the result fits in a byte.
        f = f < 0 ? 0 : f > 1 ? 1 : f;
        auto mix = [f](double u, double v) {
            return (uint8_t)std::lround(255 * (u + (v - u) * f));
        };
        map.colours[level] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
}

}  // namespace

// The match is exact, including case. An unknown name leaves map untouched and reports the names
// in table order.
int ColourMap::find(const char* name, ColourMap& map) {
    for (const MapRow& row : maps)
        if (strcmp(row.name, name) == 0) {
            fill(row, map);
            return 0;
        }
    std::vector<const char*> names;
    for (const MapRow& row : maps) names.push_back(row.name);
    return fmt_error("bad -colormap value \"%s\": must be %s", name, choiceList(names).c_str());
}
