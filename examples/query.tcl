# Queries a catalog: resolves an object name to a position through a name
# server, asks a catalog for the objects within a radius of it and in a range
# of magnitudes, brightest first, prints them, and writes them to a local
# catalog file that can be opened again like any catalog.
#
#   tclsh examples/query.tcl ?object? ?radius? ?faintest? ?file?
#
# object: a name the name server knows (default M31); radius in arcminutes
# (default 600); faintest: the faintest magnitude kept (default 10); file: the
# catalog file to write (default objects-near-<object>.tab).
#
# Without CATLIB_CONFIG it uses the catalogs bundled in data/. With the
# package on the Tcl package path, for example from the top of the tree:
#   TCLLIBPATH=$PWD/build tclsh examples/query.tcl M42 300
package require Cat 4.0

lassign $argv object radius faintest file
if {$object eq ""} { set object M31 }
if {$radius eq ""} { set radius 600 }
if {$faintest eq ""} { set faintest 10 }
if {$file eq ""} { set file objects-near-[string map {" " _ / _} $object].tab }
set file [file normalize $file]

# The catalog directory is read at first use: choose it before.
if {![info exists env(CATLIB_CONFIG)]} {
    set env(CATLIB_CONFIG) file:[file normalize \
        [file join [file dirname [info script]] .. data catalogs.cfg]]
}

astrocat cat
cat open messier

# "-name" is resolved at once by the name server given before it; the
# other options select and order the rows.
if {[catch {cat query -nameserver names -name $object -radius $radius \
        -mag [list 0 $faintest] -sort mag -sortorder increasing} rows]} {
    puts stderr "query for $object failed: $rows"
    exit 1
}
set headings [cat headings]

puts "[cat longname]: [llength $rows] objects within $radius arcminutes of\
    $object ([cat querypos]), magnitude $faintest or brighter"
puts [join $headings \t]
foreach row $rows {
    puts [join $row \t]
}

# A local catalog file is a tab table: a title, the column headings, a line
# of dashes under them and one line per row.
set out [open $file w]
puts $out "[llength $rows] objects of [cat longname] near $object"
puts $out [join $headings \t]
puts $out [join [lmap h $headings { string repeat - [string length $h] }] \t]
foreach row $rows {
    puts $out [join $row \t]
}
close $out

# The file is a catalog of its own now: open it by its path and query it.
cat check $file
cat open $file
puts "wrote $file: [llength [cat query]] rows, columns [cat headings]"
cat close
