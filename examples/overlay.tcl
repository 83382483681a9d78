# Shows a sky image from an image server with a catalog's stars on top:
# fetches a FITS image of a field ("astroimage getimage"), displays it as a
# quonimage whose world coordinates come from the image's header (a WCS or
# a DSS plate solution), queries a catalog for the same field and plots its
# stars over the image with "imgplot", a yellow circle on each star.
#
#   tclsh examples/overlay.tcl ?-option value ...? ?file.png?
#
# Options (defaults in brackets):
#   -server    the image server's URL template, %ra %dec (sexagesimal) and
#              %w %h (arcminutes) filled in [the DSS server of STScI]
#   -pos       the field's centre, {ra dec}, sexagesimal [M42]
#   -size      the field's width and height in arcminutes [20]
#   -catalog   a catalog's name or a local catalog file [bsc, the bundled
#              bright stars]
#   -mag       the range of magnitudes plotted [{-2 8}]
#   -scale, -colormap   how the image shows [zscale, grey]
# With a file name it saves the window as a PNG (with the Img package,
# Debian's libtk-img) and, when run as a program, exits; without, the window
# stays open. With the packages on the Tcl package path, for example from
# the top of the tree:
#   TCLLIBPATH=$PWD/build tclsh examples/overlay.tcl m42.png
package require Tk
package require Nevalo 3.0

array set opt {
    -server {https://archive.stsci.edu/cgi-bin/dss_search?v=1&r=%ra&d=%dec&e=J2000&h=%h&w=%w&f=fits}
    -pos {05:35:17.3 -05:23:28} -size 20 -catalog bsc -mag {-2 8}
    -scale zscale -colormap grey
}
set png ""
if {[llength $argv] % 2} {
    set png [lindex $argv end]
    set argv [lrange $argv 0 end-1]
}
foreach {name value} $argv {
    if {![info exists opt($name)]} {
        error "unknown option \"$name\": must be [join [lsort [array names opt]] {, }]"
    }
    set opt($name) $value
}

# The catalog directory is read at first use: choose it before.
if {![info exists env(CATLIB_CONFIG)]} {
    set env(CATLIB_CONFIG) file:[file normalize \
        [file join [file dirname [info script]] .. data catalogs.cfg]]
}

# The image server as an entry of the catalog directory, and the image.
astrocat overlayDirectory
overlayDirectory entry add [list {serv_type imagesvr} {long_name {Overlay Images}} \
    {short_name overlay} [list url $opt(-server)]]
astroimage overlayServer
overlayServer open overlay
set file [overlayServer getimage -pos $opt(-pos) -width $opt(-size) -height $opt(-size)]
set image [image create quonimage -file $file -scale $opt(-scale) -colormap $opt(-colormap)]

wm title . "$opt(-catalog) over the image of $opt(-pos)"
canvas .c -width [image width $image] -height [image height $image] -background black \
    -highlightthickness 0
pack .c
.c create image 0 0 -image $image -anchor nw

# The catalog's stars in the field (its half diagonal, a little more), as
# yellow circles of radius 8 canvas pixels.
astrocat overlayStars
overlayStars open $opt(-catalog)
set rows [overlayStars query -pos $opt(-pos) -radius [expr {$opt(-size) * 0.75}] \
    -mag $opt(-mag) -nrows 10000]
overlayStars symbol {{} {circle yellow} {8 canvas}}
overlayStars imgplot $image

update
puts "[llength $rows] stars"
# The window's pixels as a PNG; a program ends there, a sourcing script
# goes on.
if {$png ne ""} {
    package require Img
    [image create photo overlayShot -format window -data .c] write $png -format png
    image delete overlayShot
    if {[info exists argv0] && [file normalize $argv0] eq [file normalize [info script]]} {
        exit 0
    }
}
