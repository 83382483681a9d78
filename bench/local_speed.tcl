# Opens a local catalog and runs the first 10' cone search on it, the work
# of a whole tclsh process that bench/run_local_speed.sh times.
#
#   tclsh local_speed.tcl CATALOG CONFIG
#
# CONFIG is written here: the catalog as the local catalog "bench". Prints
# the rows found. Needs the packages on TCLLIBPATH.
package require Cat

lassign $argv table config
set out [open $config w]
puts $out "serv_type: local\nlong_name: Bench\nshort_name: bench\nurl: $table"
close $out
set env(CATLIB_CONFIG) file:$config

astrocat cat
cat open bench
puts "[llength [cat query -pos {179.5 29.5} -radius 10]] rows"
