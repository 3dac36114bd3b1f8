# Dependencies are Debian packages. Each check below stops the configure step
# naming the package to install, rather than failing later with a generic
# "not found" or an undefined symbol at link time.

# require_package(NAME DEBIAN_PACKAGE [find_package arguments...])
macro(require_package name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} not found: install the Debian package ${package} (apt-get install ${package})")
  endif()
endmacro()

# require_pkg_module(PREFIX MODULE DEBIAN_PACKAGE): the pkg-config module as
# the imported target PkgConfig::PREFIX.
macro(require_pkg_module prefix module package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "pkg-config module ${module} not found: install the Debian package ${package} "
                        "(apt-get install ${package})")
  endif()
endmacro()

# require_library(VAR NAME DEBIAN_PACKAGE): the full path of library NAME in
# the cache variable VAR; require_header(VAR HEADER DEBIAN_PACKAGE): the
# folder that holds HEADER.
function(require_library var name package)
  find_library(${var} ${name})
  require_found(${var} "library ${name}" ${package})
endfunction()

function(require_header var header package)
  find_path(${var} ${header})
  require_found(${var} "header ${header}" ${package})
endfunction()

# require_program(VAR NAME DEBIAN_PACKAGE): the full path of program NAME.
function(require_program var name package)
  find_program(${var} ${name})
  require_found(${var} "program ${name}" ${package})
endfunction()

function(require_found var what package)
  if(NOT ${var})
    message(FATAL_ERROR "${what} not found: install the Debian package ${package} (apt-get install ${package})")
  endif()
endfunction()
