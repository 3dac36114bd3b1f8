# The build states the layering. Includes are spelled from the repository root
# ("platform/d3d10/D3D10.h"), but no target has the root on its include path:
# each header is linked into a folder of the build tree at that same path, one
# folder per target and visibility, so a source finds a header only when its
# own target, or a target it links, exports it. An include against the
# layering fails to compile ("No such file or directory").
#
# Each folder is one layer_library with three kinds of headers:
#   PUBLIC_HEADERS    what every target linking NAME may include;
#   INTEROP_HEADERS   what the layers beside and above it that implement the
#                     same thing may include (the device's GL objects for the
#                     effect and framework layers), through NAME_interop;
#   INTERNAL_HEADERS  what only the folder's own sources see.
# NAME_internal (internal + interop headers, the library and everything the
# folder's sources see) is for that folder's tests, benchmarks and fuzzers only.
#
# The links are symbolic, so an edited header is seen without reconfiguring;
# adding or removing one is an edit of the CMakeLists.txt that lists it.

set(LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# stage_headers(TARGET SCOPE FOLDER HEADER...): links each HEADER (relative to
# the current source folder, or absolute) into ${LAYER_INCLUDE_ROOT}/FOLDER at
# its path from the repository root, and puts that folder on TARGET's include
# path with SCOPE (PUBLIC, PRIVATE or INTERFACE). FOLDER is rebuilt on every
# configure, so a header taken off the list is gone from it.
function(stage_headers target scope folder)
  set(root ${LAYER_INCLUDE_ROOT}/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(header ${ARGN})
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE source)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${target}: header ${header} not found (${source})")
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${source} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# layer_library(NAME [SOURCES...] [PUBLIC_HEADERS...] [INTEROP_HEADERS...]
#               [INTERNAL_HEADERS...] [PUBLIC_DEPENDS...] [INTEROP_DEPENDS...]
#               [PRIVATE_DEPENDS...])
# A static library of SOURCES (an interface library when there are none).
# PUBLIC_DEPENDS are what its public headers need, INTEROP_DEPENDS what its
# interop headers add, PRIVATE_DEPENDS what its sources add.
function(layer_library name)
  cmake_parse_arguments(L ""  ""
    "SOURCES;PUBLIC_HEADERS;INTEROP_HEADERS;INTERNAL_HEADERS;PUBLIC_DEPENDS;INTEROP_DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "layer_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    set(public PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(public INTERFACE)
  endif()
  stage_headers(${name} ${public} ${name} ${L_PUBLIC_HEADERS})
  target_link_libraries(${name} ${public} ${L_PUBLIC_DEPENDS})

  add_library(${name}_internal INTERFACE)
  target_link_libraries(${name}_internal INTERFACE ${name} ${L_PRIVATE_DEPENDS})
  stage_headers(${name}_internal INTERFACE ${name}-internal ${L_INTERNAL_HEADERS})
  if(L_INTEROP_HEADERS)
    add_library(${name}_interop INTERFACE)
    stage_headers(${name}_interop INTERFACE ${name}-interop ${L_INTEROP_HEADERS})
    target_link_libraries(${name}_interop INTERFACE ${name} ${L_INTEROP_DEPENDS})
    target_link_libraries(${name}_internal INTERFACE ${name}_interop)
  endif()

  # The folder's own sources see all of its headers.
  if(L_SOURCES)
    target_include_directories(${name} PRIVATE ${LAYER_INCLUDE_ROOT}/${name}-internal)
    if(L_INTEROP_HEADERS)
      target_include_directories(${name} PRIVATE ${LAYER_INCLUDE_ROOT}/${name}-interop)
    endif()
    target_link_libraries(${name} PRIVATE ${L_INTEROP_DEPENDS} ${L_PRIVATE_DEPENDS})
  endif()
endfunction()
