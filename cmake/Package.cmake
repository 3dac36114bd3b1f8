# The Debian package: `cpack -G DEB` in the build folder writes
# <project>_<version>_<arch>.deb from the install rules, with the run-time
# dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The Brelmont and Korvane developers")
set(CPACK_PACKAGE_CONTACT "The Brelmont and Korvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "real-time 3D demos: an indoor pool hall and stencil shadow volumes")
set(CPACK_PACKAGE_DESCRIPTION
    "Two interactive OpenGL demonstrations with their media.\n"
    "brelmont draws an indoor swimming-pool hall with fixed-function OpenGL: a\n"
    "colonnade, galleries, a raised pool with blended water and a mass-spring\n"
    "cloth swinging in the wind, with a menu of drawing modes.\n"
    "korvane draws a room and a model lit by one point light, the model casting\n"
    "stencil shadow volumes extruded in a geometry shader, from an HLSL effect\n"
    "compiled at run time.\n"
    "The tools that make and inspect the media, and brelmont-capture for\n"
    "screenshots, are included.")
# One string: the parts above hold no semicolons.
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
