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
    set f [open [testData tcl $name]]
    set text [string map [list @DATA@ $::env(CAT_TEST_DATA) @CFG@ $::astrocatCfg \
        @PORT@ $::astrocatPort] [read $f]]
    close $f
    return [::tcltest::makeFile $text $as $::astrocatCfg]
}

foreach name {astrocat_sub.cfg astrocat_deeper.cfg} { astrocatConfig $name }
set env(CATLIB_CONFIG) file:[astrocatConfig astrocat_root.cfg]

# Runs cmd with the words of each case appended; returns one line per case:
# the case, " -> ", the return code and the result.
proc outcomes {cmd cases} {
    set lines {}
    foreach case $cases {
        set code [catch {uplevel 1 $cmd $case} r]
        lappend lines "$case -> $code $r"
    }
    return [join $lines \n]
}

# The path of a test data file, as the test configuration names it.
proc dataPath {args} { return [file join $::env(CAT_TEST_DATA) {*}$args] }

# "info" leaves out local catalogs whose files are under /tmp/; the fixtures
# are there too when the source tree is. Returns the names "info" lists of
# local catalogs made from fixtures.
proc listedFixtures {names} {
    if {[string match /tmp/* [dataPath]]} { return {} }
    return $names
}

# Runs script in a new tclsh with the package path and the given environment
# settings; returns what it printed (stdout and stderr).
proc runChild {script {settings {}}} {
    set cmd [list env -u CATLIB_CONFIG -u NEVALO_CONFIG TCLLIBPATH=$::env(TCLLIBPATH)]
    foreach {k v} $settings { lappend cmd $k=$v }
    lappend cmd [info nameofexecutable] << $script
    if {[catch {exec {*}$cmd 2>@1} out]} { return "FAILED: $out" }
    return $out
}
