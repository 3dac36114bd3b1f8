# The layer as an SDK: one static library (device, effects and math,
# framework, meshes, GUI, the process entry), headers under the platform's
# names in include/d3d10gl/, the pkg-config module d3d10gl and the CMake
# package D3D10GL (target D3D10GL::D3D10GL). Included by platform/ once its
# targets exist.

# The platform's header names and the layer's headers each one stands for:
# NAME:HEADER[,HEADER...]. A header named here, and every header of the tree
# it includes, is installed; a new public header needs one line here.
set(SDK_HEADER_NAMES
  "d3d10.h:platform/d3d10/D3D10.h"
  "d3dx10.h:platform/d3dx10/D3DX10Math.h,platform/d3dx10/D3DX10Effect.h,platform/d3dx10/D3DX10Compile.h,platform/d3dx10/D3DX10Texture.h"
  "DXUT.h:platform/dxut/DXUT.h"
  "DXUTgui.h:platform/dxut/DXUTGui.h"
  "DXUTcamera.h:platform/dxut/DXUTCamera.h"
  "SDKmesh.h:platform/dxut/SDKMesh.h"
  "SDKmisc.h:platform/dxut/DXUT.h,platform/dxut/DXUTResourceCache.h")

# The targets whose objects make the library, in link order.
set(SDK_LIBRARIES platform_winmain platform_dxut sdkmesh_core platform_fx platform_fx_compiler platform_fx_parser
    platform_d3d10 platform_win base)

set(SDK_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/d3d10gl)
set(SDK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/D3D10GL)
set(SDK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(SDK_STAGE ${CMAKE_BINARY_DIR}/sdk)

# sdk_header_closure(OUT HEADER...): HEADER and every header of the tree it
# includes ("platform/...", "base/..."), recursively, relative to the root.
function(sdk_header_closure out)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST seen)
      continue()
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "SDK: ${header} is named or included, but there is no such header")
    endif()
    list(APPEND seen ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|base)/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Where the helper lies seen from the installed headers, and the prefix from
# the package files, so a prefix moved as a whole still works.
file(RELATIVE_PATH SDK_HELPER_FROM_INCLUDE ${CMAKE_INSTALL_PREFIX}/${SDK_INCLUDE_DIR}
     ${CMAKE_INSTALL_PREFIX}/${INSTALL_HELPER_DIR}/fx-compiler)
file(RELATIVE_PATH SDK_PREFIX_FROM_CMAKE_DIR ${CMAKE_INSTALL_PREFIX}/${SDK_CMAKE_DIR} ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH SDK_PREFIX_FROM_PKGCONFIG_DIR ${CMAKE_INSTALL_PREFIX}/${SDK_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})

# The headers under the platform's names: each includes the installation's
# note of the helper, then the layer's headers it stands for.
file(REMOVE_RECURSE ${SDK_STAGE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/D3D10GLInstallation.h.in ${SDK_STAGE}/include/D3D10GLInstallation.h @ONLY)
set(sdk_roots platform/d3dx10/FxCompilerLocation.h)
set(SDK_PLATFORM_NAMES)
foreach(entry ${SDK_HEADER_NAMES})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 headers)
  string(REPLACE "," ";" headers "${headers}")
  set(text "// ${name} of the d3d10gl SDK: the platform's header name over the layer's\n// own headers.\n#pragma once\n\n#include \"D3D10GLInstallation.h\"\n")
  foreach(header ${headers})
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${SDK_STAGE}/include/${name} "${text}")
  list(APPEND sdk_roots ${headers})
  list(APPEND SDK_PLATFORM_NAMES ${name})
endforeach()
sdk_header_closure(SDK_HEADERS ${sdk_roots})
# For the reference check: every header the SDK installs.
set_property(GLOBAL PROPERTY SDK_HEADERS ${SDK_HEADERS})
foreach(header ${SDK_HEADERS})
  cmake_path(GET header PARENT_PATH folder)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${SDK_INCLUDE_DIR}/${folder} COMPONENT sdk)
endforeach()
foreach(name ${SDK_PLATFORM_NAMES} D3D10GLInstallation.h)
  install(FILES ${SDK_STAGE}/include/${name} DESTINATION ${SDK_INCLUDE_DIR} COMPONENT sdk)
endforeach()

# The library: the objects of the layer's own libraries in one archive.
set(sdk_objects)
foreach(library ${SDK_LIBRARIES})
  list(APPEND sdk_objects $<TARGET_OBJECTS:${library}>)
endforeach()
add_library(d3d10gl STATIC ${sdk_objects})
set_target_properties(d3d10gl PROPERTIES LINKER_LANGUAGE CXX)
install(TARGETS d3d10gl ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)

# What a program links besides it: the Debian libraries the layer stands on,
# as pkg-config modules and as plain libraries (those without a module).
set(SDK_REQUIRES "epoxy glfw3 imgui stb spirv-cross-c-shared glslang")
set(SDK_PLAIN_LIBRARIES shaderc_combined SPIRV glslang-default-resource-limits SPIRV-Tools-opt SPIRV-Tools)
list(TRANSFORM SDK_PLAIN_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE sdk_plain_flags)
string(JOIN " " SDK_PLAIN_LIBRARY_FLAGS ${sdk_plain_flags})
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/d3d10gl.pc.in ${SDK_STAGE}/d3d10gl.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/D3D10GLConfig.cmake.in ${SDK_STAGE}/D3D10GLConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${SDK_STAGE}/D3D10GLConfigVersion.cmake VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${SDK_STAGE}/d3d10gl.pc DESTINATION ${SDK_PKGCONFIG_DIR} COMPONENT sdk)
install(FILES ${SDK_STAGE}/D3D10GLConfig.cmake ${SDK_STAGE}/D3D10GLConfigVersion.cmake DESTINATION ${SDK_CMAKE_DIR}
        COMPONENT sdk)
