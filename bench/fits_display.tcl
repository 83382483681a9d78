# Times the FITS display in Tk: "image create quonimage -file" with the
# first display of a canvas window's worth of it, then a change of zoom, of
# scale and of colour map, each until the canvas is drawn again; the best
# of REPEATS runs each.
#
#   tclsh fits_display.tcl FILE ?WINDOW? ?REPEATS?
#
# WINDOW: the canvas's side in pixels (default 1024); REPEATS (default 5).
# Needs a display (xvfb-run) and the packages on TCLLIBPATH.
package require Tk
package require Nevalo 3.0

lassign $argv file window repeats
if {$window eq ""} { set window 1024 }
if {$repeats eq ""} { set repeats 5 }

canvas .c -width $window -height $window -highlightthickness 0
pack .c
update

# The best time in milliseconds of running script and drawing.
proc best {script} {
    set fastest Inf
    for {set i 0} {$i < $::repeats} {incr i} {
        uplevel #0 [list catch {image delete fitsBench}]
        if {[string match *zoom* $script] || [string match *-scale* $script] ||
                [string match *-colormap* $script]} {
            uplevel #0 {
                image create quonimage fitsBench -file $file
                .c create image 0 0 -image fitsBench -anchor nw -tags fits
                update
            }
        }
        set t [lindex [time {uplevel #0 $script; update}] 0]
        set fastest [expr {min($fastest, $t / 1000.0)}]
        .c delete fits
    }
    return $fastest
}

set rows {}
lappend rows [list "load and first display" [best {
    image create quonimage fitsBench -file $file
    .c create image 0 0 -image fitsBench -anchor nw -tags fits
}] 400]
lappend rows [list "zoom 1 -> 2" [best {fitsBench configure -zoom 2}] 60]
lappend rows [list "zoom 1 -> 0.25" [best {fitsBench configure -zoom 0.25}] 60]
lappend rows [list "scale percentile -> zscale" [best {fitsBench configure -scale zscale}] 60]
lappend rows [list "scale percentile -> linear" [best {fitsBench configure -scale linear}] 60]
lappend rows [list "colour map grey -> heat" [best {fitsBench configure -colormap heat}] 60]
puts [format "%-34s %10s %10s" "Tk, $window x $window canvas" "ms" "target ms"]
foreach row $rows {
    lassign $row name ms target
    puts [format "%-34s %10.1f %10s %s" $name $ms "<= $target" [expr {$ms <= $target ? "" : "SLOWER"}]]
}
exit
