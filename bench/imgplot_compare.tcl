# Times "astrocat imgplot" over the rows of a local catalog with one symbol
# entry against a plain Tcl loop that creates the same canvas items for the
# same rows, side by side in one process, and prints both and their ratio.
#
#   tclsh imgplot_compare.tcl FOLDER ?ROWS? ?REPEATS?
#
# FOLDER: where the generated catalog and its configuration go; ROWS
# (default 10000); REPEATS: runs of each side, taking turns; the fastest
# counts (default 9). Needs a display (xvfb-run) and the packages on TCLLIBPATH.
package require Tk
package require Nevalo 3.0

lassign $argv folder rows repeats
set folder [file normalize $folder]
if {$rows eq ""} { set rows 10000 }
if {$repeats eq ""} { set repeats 9 }

# The catalog: id, image pixels x and y of a 1000 by 1000 image, mag; the
# same rows on every run.
set table [file join $folder imgplot_bench_$rows.tab]
set out [open $table w]
puts $out "Generated rows for the imgplot benchmark\n\nid\tx\ty\tmag\n--\t-\t-\t---"
expr {srand(15)}
for {set i 0} {$i < $rows} {incr i} {
    puts $out [format "n%d\t%.2f\t%.2f\t%.2f" $i [expr {1 + rand() * 999}] \
        [expr {1 + rand() * 999}] [expr {5 + rand() * 9}]]
}
close $out
set config [file join $folder imgplot_bench.cfg]
set out [open $config w]
puts $out "serv_type: local\nlong_name: Bench\nshort_name: bench\nurl: $table"
puts $out "x_col: 1\ny_col: 2\nra_col: -1\ndec_col: -1"
puts $out {symbol: mag {circle red} {15-$mag}}
close $out
set env(CATLIB_CONFIG) file:$config

canvas .c -width 1000 -height 1000
pack .c
set image [image create quonimage -width 1000 -height 1000]
.c create image 0 0 -image $image -anchor nw
update

astrocat cat
cat open bench
set result [cat query -nrows $rows]
if {[llength $result] != $rows} { error "the query gave [llength $result] rows, not $rows" }

# The same items as imgplot: a red circle of radius 15 - mag image pixels
# (canvas pixels at zoom 1; image y grows upward from the bottom row).
proc plainLoop {rows} {
    set row 0
    foreach r $rows {
        lassign $r id x y mag
        set size [expr {15 - $mag}]
        set cx [expr {$x - 0.5}]
        set cy [expr {1000 - $y + 0.5}]
        .c create oval [expr {$cx - $size}] [expr {$cy - $size}] [expr {$cx + $size}] \
            [expr {$cy + $size}] -outline red -fill red -width 1 -stipple pat7 \
            -tags [list cat$id cat cat.objects row#$row objects]
        incr row
    }
}

# Microseconds of one run of script and the number of items it made; the
# items are deleted after it.
proc timed {script} {
    set t0 [clock microseconds]
    uplevel #0 $script
    set t [expr {[clock microseconds] - $t0}]
    set items [llength [.c find withtag objects]]
    .c delete objects
    return [list $t $items]
}

# The two sides take turns, so that a busy machine slows both alike; the
# fastest run of each counts.
set imgplot Inf
set loop Inf
for {set i 0} {$i < $repeats} {incr i} {
    lassign [timed {cat imgplot $image}] t imgplotItems
    set imgplot [expr {min($imgplot, $t)}]
    lassign [timed {plainLoop $result}] t loopItems
    set loop [expr {min($loop, $t)}]
}
if {$imgplotItems != $loopItems} {
    error "imgplot made $imgplotItems items, the loop $loopItems"
}
puts [format "%-34s %10s %8s" "$rows rows, one symbol entry" "ms" "items"]
puts [format "%-34s %10.1f %8d" "imgplot" [expr {$imgplot / 1000.0}] $imgplotItems]
puts [format "%-34s %10.1f %8d" "plain Tcl loop of canvas create" [expr {$loop / 1000.0}] \
    $loopItems]
puts [format "ratio imgplot / loop: %.2f (goal: at most 3)" [expr {double($imgplot) / $loop}]]
exit 0
