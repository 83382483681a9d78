// BundledCatalogs: the catalogs that come with the library (data/ of the
// sources, installed to <prefix>/share/astrocat), as the default catalog
// directory of the programs.
#pragma once

#include <string>

// The path of the bundled configuration (catalogs.cfg): the installed one
// beside the running program (../share/astrocat from its folder), else the
// one of the source tree the program was built from; empty when neither
// is there.
std::string bundledConfigPath();

// Sets CATLIB_CONFIG to the bundled configuration's "file:" URL when
// neither CATLIB_CONFIG nor NEVALO_CONFIG is set and the configuration is
// there; otherwise changes nothing. Returns true when it set it.
bool useBundledCatalogs();
