# Outside libraries, all from Debian packages (see scripts/setup.sh).
find_path(TCL_INCLUDE_DIR tcl.h PATH_SUFFIXES tcl8.6 REQUIRED)
find_path(TK_INCLUDE_DIR tk.h PATH_SUFFIXES tcl8.6 tk8.6 REQUIRED)
find_library(TCL_STUB_LIBRARY NAMES tclstub8.6 tclstub REQUIRED)
find_library(TK_STUB_LIBRARY NAMES tkstub8.6 tkstub REQUIRED)
find_library(TCL_LIBRARY NAMES tcl8.6 REQUIRED)
find_library(TK_LIBRARY NAMES tk8.6 REQUIRED)
find_program(TCLSH NAMES tclsh8.6 tclsh REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(LibArchive REQUIRED)
find_package(EXPAT REQUIRED)
find_package(Threads REQUIRED)
find_library(ERFA_LIBRARY NAMES erfa REQUIRED)
find_path(WCSLIB_INCLUDE_DIR wcslib/wcs.h REQUIRED)
find_library(WCSLIB_LIBRARY NAMES wcs REQUIRED)

# Tcl and Tk as an extension sees them: the headers and the stub libraries.
# Code built on these defines USE_TCL_STUBS / USE_TK_STUBS itself; programs
# that call Tcl directly (the tests) link TCL_LIBRARY as well.
add_library(Cat::TclStubs INTERFACE IMPORTED)
set_target_properties(Cat::TclStubs PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TCL_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${TCL_STUB_LIBRARY}")
add_library(Cat::TkStubs INTERFACE IMPORTED)
set_target_properties(Cat::TkStubs PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TK_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${TK_STUB_LIBRARY};Cat::TclStubs")
add_library(Cat::Erfa INTERFACE IMPORTED)
set_target_properties(Cat::Erfa PROPERTIES INTERFACE_LINK_LIBRARIES "${ERFA_LIBRARY};m")
# WCSLIB, included as <wcslib/...>.
add_library(Cat::Wcslib INTERFACE IMPORTED)
set_target_properties(Cat::Wcslib PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${WCSLIB_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${WCSLIB_LIBRARY};m")
# CFITSIO, included as <fitsio.h>.
find_path(CFITSIO_INCLUDE_DIR fitsio.h REQUIRED)
find_library(CFITSIO_LIBRARY NAMES cfitsio REQUIRED)
add_library(Cat::Cfitsio INTERFACE IMPORTED)
set_target_properties(Cat::Cfitsio PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CFITSIO_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${CFITSIO_LIBRARY}")
