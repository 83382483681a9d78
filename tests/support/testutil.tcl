# Helpers shared by the tcltest scripts.

# Starts httpd.tcl serving root; returns {channel port}. Close the channel to stop it.
proc startHttpd {root {log ""}} {
    set cmd [list env -u LD_PRELOAD [info nameofexecutable] [file join $::tcltest::testSupport httpd.tcl] \
        -root $root]
    if {$log ne ""} { lappend cmd -log $log }
    set chan [open |$cmd r+]
    gets $chan line
    return [list $chan [lindex $line 1]]
}

proc stopHttpd {server} {
    catch {close [lindex $server 0]}
}

# Path of a fixture under tests/data.
proc testData {args} {
    return [file join $::env(CAT_TEST_DATA) {*}$args]
}

# Copies the fixture tests/data/tcl/name into the folder dir as the file
# `as`, with the placeholders of map replaced ({@PORT@ 8080 ...}; @DATA@,
# the data folder, always); returns the copy's path.
proc fixtureCopy {name dir as map} {
    set f [open [testData tcl $name]]
    set text [string map [concat [list @DATA@ $::env(CAT_TEST_DATA)] $map] [read $f]]
    close $f
    return [::tcltest::makeFile $text $as $dir]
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
