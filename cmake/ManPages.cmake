# add_man_page(TARGET): share/man/man1/<target>.1, written at build time from
# docs/man/<target>.1.in with the program's own --help in place of @HELP@, so
# the page can never say less than --help or fall out of step with it.
set(MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(MAN_TEMPLATE_DIR ${PROJECT_SOURCE_DIR}/docs/man)
add_custom_target(man-pages ALL)

function(add_man_page target)
  set(template ${MAN_TEMPLATE_DIR}/${target}.1.in)
  if(NOT EXISTS ${template})
    message(FATAL_ERROR "${target} is installed in bin/ but has no man page: write ${template}")
  endif()
  set(page ${MAN_DIR}/${target}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DTEMPLATE=${template}
            -DOUTPUT=${page} -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteManPage.cmake
    DEPENDS ${target} ${template} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteManPage.cmake
    COMMENT "Writing the man page of ${target}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY MAN_PAGE_PROGRAMS ${target})
  add_custom_target(${target}-man DEPENDS ${page})
  add_dependencies(man-pages ${target}-man)
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
