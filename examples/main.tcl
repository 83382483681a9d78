# Prints the catalog directory: the root's name and the long names of its
# entries by server type.
#   tclsh examples/main.tcl ?directory?
package require Cat 4.0
::cat::printDirectory [lindex $argv 0]
