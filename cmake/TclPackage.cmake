# Tcl packages of the build: where they are installed and their indexes.

# The install folders of a package, in Debian's layout for Tcl extensions:
# the shared library and its index go to lib/tcltk/<architecture>/<dir>
# below /usr (the architecture folder is on Tcl's auto_path there),
# lib/tcltk/<dir> below other prefixes; the script library to
# share/tcltk/<dir>. The cache settings <VAR>_INSTALL_DIR and
# <VAR>_SCRIPT_INSTALL_DIR (below the prefix) choose other folders.
#
#   tcl_package_dirs(VAR name dir)
#
# Sets <VAR>_PACKAGE_DIR and <VAR>_SCRIPT_DIR, both below the prefix.
function(tcl_package_dirs var name dir)
  set(${var}_INSTALL_DIR "" CACHE STRING
    "Where the ${name} package is installed, below the prefix (empty: Debian's layout)")
  set(${var}_SCRIPT_INSTALL_DIR "" CACHE STRING
    "Where the ${name} script library is installed, below the prefix (empty: Debian's layout)")
  set(package ${${var}_INSTALL_DIR})
  if(NOT package AND CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND CMAKE_LIBRARY_ARCHITECTURE)
    set(package "lib/tcltk/${CMAKE_LIBRARY_ARCHITECTURE}/${dir}")
  elseif(NOT package)
    set(package "lib/tcltk/${dir}")
  endif()
  set(script ${${var}_SCRIPT_INSTALL_DIR})
  if(NOT script)
    set(script "${CMAKE_INSTALL_DATADIR}/tcltk/${dir}")
  endif()
  set(${var}_PACKAGE_DIR ${package} PARENT_SCOPE)
  set(${var}_SCRIPT_DIR ${script} PARENT_SCOPE)
endfunction()

# The "package ifneeded" script of a package whose shared library lies in
# the index's folder; its script library is found without the environment
# through the global variable LIBRARY_VAR (set unless ENV or that variable
# names one already). SCRIPT_DIR is a Tcl word giving the script folder (it
# may use $dir, the index's folder); REQUIRE names a package to load first.
#
#   tcl_package_ifneeded(OUT NAME n VERSION v FILE libname LIBRARY_VAR var
#                        ENV envvar SCRIPT_DIR word [REQUIRE "package version"])
#
# Sets OUT to the script.
function(tcl_package_ifneeded out)
  cmake_parse_arguments(P "" "NAME;VERSION;FILE;LIBRARY_VAR;ENV;SCRIPT_DIR;REQUIRE" "" ${ARGN})
  set(PKG_REQUIRE "")
  if(P_REQUIRE)
    set(PKG_REQUIRE "\n    package require ${P_REQUIRE}")
  endif()
  foreach(field NAME VERSION FILE LIBRARY_VAR ENV SCRIPT_DIR)
    set(PKG_${field} ${P_${field}})
  endforeach()
  file(READ ${PROJECT_SOURCE_DIR}/cmake/pkgIndex.tcl.in template)
  string(CONFIGURE "${template}" text @ONLY)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
