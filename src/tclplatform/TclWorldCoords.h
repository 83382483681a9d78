// TclWorldCoords_Init: the coordinates library's own Tcl command.
//
// Registers the command "worldcoords" in the interpreter:
//
//   worldcoords separation ra1 dec1 ra2 dec2 ?-equinox eq? ?-hours? ?-angle?
//       The great-circle separation of the two positions in arcminutes;
//       with -angle the list {arcminutes angle}, the position angle of the
//       second position seen from the first, degrees east of north, [0, 360).
//   worldcoords convert ra dec ?-from eq? ?-to eq? ?-format hms|deg? ?-hours?
//       The position given in equinox -from (default J2000) in equinox -to
//       (default J2000), as the list {ra dec}: sexagesimal ("HH:MM:SS.sss"
//       "+DD:MM:SS.ss") by default, decimal degrees with -format deg.
//   worldcoords todeg ra dec ?-hours?
//       {ra dec} in decimal degrees (no change of equinox).
//   worldcoords tohms ra dec ?-hours?
//       {ra dec} sexagesimally (no change of equinox).
//   worldcoords center ra1 dec1 ra2 dec2 ?-equinox eq? ?-hours?
//       The box with the two corners: {ra dec radius width height}, the
//       centre sexagesimally in the same equinox, the sizes in arcminutes.
//
// Positions are sexagesimal ("10:30:00 -20:15:00", fields separated by ':'
// or blanks) or decimal. A plain decimal right ascension is in degrees,
// or in hours with -hours. Equinoxes as "J2000", "B1950", "1950", 2000.0 and
// so on. Bad values give a Tcl error naming them ("invalid RA: <text>",
// "invalid Dec: <text>", "invalid equinox: <text>").
#pragma once

#include <tcl.h>

int TclWorldCoords_Init(Tcl_Interp* interp);
