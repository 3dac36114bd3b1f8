# What `cmake --install` puts where: programs and tools in bin/, the media the
# build makes in share/<project>/media, README, licence and screenshots in
# share/doc/<project>.
include(GNUInstallDirs)

set(INSTALL_MEDIA_DIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/media)
# The installed programs find their media from their own location, so a
# relocated prefix still works.
file(RELATIVE_PATH MEDIA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/${PROJECT_NAME}/media)

# Helper programs that only the project's own programs start live in
# lib/<project>/ (named so, whatever the libdir); the programs find them
# relative to their own folder.
set(INSTALL_HELPER_DIR lib/${PROJECT_NAME})
file(RELATIVE_PATH HELPER_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${INSTALL_HELPER_DIR})

# ProjectVersion.h: the version for --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProjectVersion.h.in ${PROJECT_BINARY_DIR}/generated/ProjectVersion.h @ONLY)
add_library(project_version INTERFACE)
target_include_directories(project_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# install_program(TARGET...): a program or tool that users run, installed in
# bin/; it includes ProjectVersion.h for --version.
function(install_program)
  foreach(target ${ARGN})
    target_link_libraries(${target} PRIVATE project_version)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endforeach()
endfunction()

# install_helper(TARGET...): a program that the project's programs start,
# installed in ${INSTALL_HELPER_DIR}.
function(install_helper)
  foreach(target ${ARGN})
    install(TARGETS ${target} RUNTIME DESTINATION ${INSTALL_HELPER_DIR})
  endforeach()
endfunction()

# install_media(FILE...): files the build writes into ${MEDIA_DIR}.
function(install_media)
  install(FILES ${ARGN} DESTINATION ${INSTALL_MEDIA_DIR})
endfunction()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Under docs/ as in the source tree, so the README's picture links hold.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.png")
