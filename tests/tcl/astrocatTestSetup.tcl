# Shared by the astrocat_*.test scripts: starts the test HTTP server and
# points CATLIB_CONFIG at a copy of the test root configuration (fixture
# paths and the server's port filled in) before the catalog directory is
# first read, which happens once per process.
package require Cat 4.0

set astrocatServer [startHttpd [testData]]
set astrocatPort [lindex $astrocatServer 1]
# Each test file has a folder of its own: the files may run at the same time.
set astrocatCfg [::tcltest::makeDirectory astrocat_cfg_[pid]]

# Copies the fixture tests/data/tcl/name into the configuration folder as
# `as` (default: the same name), with @DATA@, @CFG@ and @PORT@ replaced;
# returns the copy's path.
proc astrocatConfig {name {as ""}} {
    if {$as eq ""} { set as $name }
    return [fixtureCopy $name $::astrocatCfg $as \
        [list @CFG@ $::astrocatCfg @PORT@ $::astrocatPort]]
}

foreach name {astrocat_sub.cfg astrocat_deeper.cfg} { astrocatConfig $name }
set env(CATLIB_CONFIG) file:[astrocatConfig astrocat_root.cfg]

# The path of a test data file, as the test configuration names it.
proc dataPath {args} { return [file join $::env(CAT_TEST_DATA) {*}$args] }

# "info" leaves out local catalogs whose files are under /tmp/; the fixtures
# are there too when the source tree is. Returns the names "info" lists of
# local catalogs made from fixtures.
proc listedFixtures {names} {
    if {[string match /tmp/* [dataPath]]} { return {} }
    return $names
}
