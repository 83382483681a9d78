# Script library of the Nevalo package, sourced when the package loads.

# The package draws on Tk canvases.
package require Tk

namespace eval ::nevalo {}

# Lets the package's further Tcl files be found by the autoloader.
if {[lsearch -exact $auto_path $nevalo_library] < 0} {
    lappend auto_path $nevalo_library
}
