# The main job: lists the objects of the bundled Messier catalog within a few
# degrees of a named object, as a table sorted by distance or by magnitude.
#
#   tclsh examples/main.tcl ?object? ?degrees? ?distance|mag?
#   tclsh examples/main.tcl --help
#
# object: any name of the bundled name server (default M42: M, NGC and IC
# numbers, common names, star names such as Sirius); degrees: the search
# radius (default 10); the last word chooses the order (default distance).
package require Cat 4.0

set usage {usage: scripts/run.sh ?object? ?degrees? ?distance|mag?
Lists the Messier objects within a radius of a named object, with their
distance (degrees) and position angle (degrees east of north) from it.
  object    a name of the bundled name server: M, NGC and IC numbers, common
            names, star names and numbers (default M42)
  degrees   the search radius in degrees (default 10)
  distance  sort by distance from the object (the default), or
  mag       sort by magnitude, brightest first
Example: scripts/run.sh Sirius 20 mag}

if {[lindex $argv 0] in {-h -help --help}} {
    puts $usage
    exit 0
}
if {[llength $argv] > 3} {
    puts stderr $usage
    exit 2
}
lassign $argv object degrees order
if {$object eq ""} { set object M42 }
if {$degrees eq ""} { set degrees 10 }
if {$order eq ""} { set order distance }
if {$order ni {distance mag}} {
    puts stderr "order must be distance or mag, not: $order"
    exit 2
}
if {![string is double -strict $degrees] || $degrees <= 0} {
    puts stderr "radius must be a positive number of degrees, not: $degrees"
    exit 2
}

# The bundled configuration names its files relative to its own folder.
if {![info exists env(CATLIB_CONFIG)]} {
    set env(CATLIB_CONFIG) file:[file normalize \
        [file join [file dirname [info script]] .. data catalogs.cfg]]
}

astrocat messier
messier open messier
if {[catch {messier query -nameserver names -name $object \
        -radius [expr {$degrees * 60.0}] -sort mag} rows]} {
    puts stderr $rows
    exit 1
}
lassign [messier querypos] centreRa centreDec

# Each row with its distance from the centre in degrees and position angle.
set table {}
foreach row $rows {
    lassign $row id ra dec mag names
    lassign [worldcoords separation $centreRa $centreDec $ra $dec -angle] arcmin angle
    lappend table [list $id $ra $dec $mag [format %.2f [expr {$arcmin / 60.0}]] \
        [format %.0f $angle] $names]
}
if {$order eq "distance"} {
    set table [lsort -real -index 4 $table]
}

set unit [expr {$degrees == 1 ? "degree" : "degrees"}]
puts "[messier longname] within $degrees $unit of $object\
    ($centreRa $centreDec, J2000), by $order:"
set format "%-6s %-13s %-13s %5s %9s %7s  %s"
puts [format $format id ra dec mag dist(deg) pa(deg) names]
foreach row $table {
    puts [format $format {*}$row]
}
puts "[llength $table] [expr {[llength $table] == 1 ? {object} : {objects}}]"
