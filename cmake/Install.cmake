# What `cmake --install` puts where: the programs a user runs in bin/, each
# with its man page in share/man/man1; helper programs in lib/<project>/; the
# media the build makes in share/<project>/media; README, licence and
# screenshots in share/doc/<project>.
include(GNUInstallDirs)

set(INSTALL_MEDIA_DIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/media)
# Not the multiarch library folder: helpers are programs, found from bin/.
set(INSTALL_HELPER_DIR lib/${PROJECT_NAME})
# The installed programs find their media (and helpers) from their own
# location, so a relocated prefix still works.
file(RELATIVE_PATH MEDIA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/${PROJECT_NAME}/media)
file(RELATIVE_PATH HELPER_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${INSTALL_HELPER_DIR})

# ProjectVersion.h: the version for --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProjectVersion.h.in ${PROJECT_BINARY_DIR}/generated/ProjectVersion.h @ONLY)
add_library(project_version INTERFACE)
target_include_directories(project_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)

# install_program(TARGET...): a program or tool that users run, installed in
# bin/ with its man page (docs/man/<target>.1.in around its --help); it
# includes ProjectVersion.h for --version.
function(install_program)
  foreach(target ${ARGN})
    target_link_libraries(${target} PRIVATE project_version)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_man_page(${target})
  endforeach()
endfunction()

# install_helper(TARGET...): a program that other programs start, or a
# generator kept for developers: installed in lib/<project>/, not on PATH.
function(install_helper)
  foreach(target ${ARGN})
    target_link_libraries(${target} PRIVATE project_version)
    install(TARGETS ${target} RUNTIME DESTINATION ${INSTALL_HELPER_DIR})
  endforeach()
endfunction()

# install_media(FILE...): files the build writes into ${MEDIA_DIR}.
function(install_media)
  install(FILES ${ARGN} DESTINATION ${INSTALL_MEDIA_DIR})
endfunction()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian ships the licence as debian/copyright; other installs keep LICENSE.
option(INSTALL_LICENSE_FILE "Install LICENSE into the documentation folder" ON)
if(INSTALL_LICENSE_FILE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# Under docs/ as in the source tree, so the README's picture links hold.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.png")
