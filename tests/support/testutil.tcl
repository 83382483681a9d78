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
