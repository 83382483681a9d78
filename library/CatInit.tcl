# Script library of the Cat package, sourced when the package loads.

namespace eval ::cat {
    variable serverTypes {catalog archive namesvr imagesvr local directory scs}
}

# Lets the package's further Tcl files be found by the autoloader.
if {[lsearch -exact $auto_path $cat_library] < 0} {
    lappend auto_path $cat_library
}

# ::cat::printDirectory ?directory? ?channel?
#   Writes the name of the root catalog directory and, for each server type,
#   the long names of the entries of the directory (the root when empty).
proc ::cat::printDirectory {{directory ""} {channel stdout}} {
    variable serverTypes
    set cat [astrocat ::cat::printDirectory#[incr ::cat::printCount]]
    try {
        puts $channel "Catalog directory: [$cat root]"
        foreach type $serverTypes {
            if {$directory eq ""} {
                set names [$cat info $type]
            } else {
                set names [$cat info $type $directory]
            }
            if {[llength $names] == 0} continue
            puts $channel "  $type:"
            foreach name $names {
                puts $channel "    $name"
            }
        }
    } finally {
        rename $cat {}
    }
}
