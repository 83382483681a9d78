# Plots the bright stars around Orion over a blank image with a world
# coordinate system: the stars of the bundled Yale Bright Star Catalogue
# within 20 degrees of the constellation's centre, drawn by "imgplot" as a
# symbol field says (shape, colour and size by magnitude, the brightest
# labelled with their names), the Messier objects there as ellipses, and a
# compass.
#
#   tclsh examples/plot.tcl ?file.png?
#
# With a file name it saves the window as a PNG (with the Img package,
# Debian's libtk-img) and exits; without, the window stays open. Without
# CATLIB_CONFIG it uses the catalogs bundled in data/. With the packages on
# the Tcl package path, for example from the top of the tree:
#   TCLLIBPATH=$PWD/build tclsh examples/plot.tcl orion.png
package require Tk
package require Nevalo 3.0

lassign $argv png

# The catalog directory is read at first use: choose it before.
if {![info exists env(CATLIB_CONFIG)]} {
    set env(CATLIB_CONFIG) file:[file normalize \
        [file join [file dirname [info script]] .. data catalogs.cfg]]
}

# 800 by 800 pixels of 0.045 degrees: 36 degrees of sky around RA 83.8,
# Dec -1 in the tangent projection, north up and east to the left.
set size 800
set image [image create quonimage -width $size -height $size -wcs {
    CTYPE1 RA---TAN CTYPE2 DEC--TAN CRVAL1 83.8 CRVAL2 -1
    CRPIX1 400.5 CRPIX2 400.5 CDELT1 -0.045 CDELT2 0.045}]
wm title . "Bright stars around Orion"
canvas .c -width $size -height $size -background black -highlightthickness 0
pack .c
.c create image 0 0 -image $image -anchor nw

# Stars to magnitude 5, brightest first.
astrocat stars
stars open bsc
set rows [stars query -pos {05:35:12 -01:00:00} -radius 1200 -mag {-2 5} -nrows 1000]
# Three entries, one for each range of magnitude: white circles with a
# black shadow and the star's proper name (the first of its names), gold
# diamonds, sky-blue crosses (a plus turned by 45 degrees); the radius in
# image pixels shrinks with the magnitude.
stars symbol [join {
    {{mag names} {circle {} {} {} {[lindex [split $names ,] 0]} {$mag < 2.5}} {{14 - 3*$mag}}}
    {{mag} {diamond gold {} {} {} {$mag >= 2.5 && $mag < 3.5}} {{13 - 2.5*$mag}}}
    {{mag} {plus skyblue {} 45 {} {$mag >= 3.5}} {{12 - 2*$mag}}}
} " : "]
stars imgplot $image

# The Messier objects of the field: tilted tomato ellipses, half a degree
# across the long way, labelled with their numbers.
astrocat nebulae
nebulae open messier
nebulae query -pos {05:35:12 -01:00:00} -radius 1200
nebulae symbol {{id} {ellipse tomato 2 30 {$id}} {0.25 deg}}
nebulae imgplot $image

# North and east at the top right, 2 degrees long.
$image symbol compass 740 60 canvas 2 deg yellow yellow compass
.c create text 10 10 -anchor nw -fill white -font {Helvetica 12} \
    -text "[llength $rows] stars of the Yale Bright Star Catalogue around Orion"

update
puts "[llength $rows] stars"
if {$png ne ""} {
    package require Img
    set shot [image create photo -format window -data .c]
    $shot write $png -format png
    exit 0
}
