# add_fuzz_target(NAME SOURCE file LIBRARY target MAX_LEN bytes [DICT file]
#                 [SEED_FILES file...])
# builds fuzz-NAME with libFuzzer and registers two tests labelled fuzz:
# fuzz.NAME.replay runs the committed seed corpus (corpus/ beside the
# CMakeLists.txt) once, fuzz.NAME.run fuzzes for 20 seconds. SEED_FILES
# (files kept elsewhere in the tree) join the seeds, copied at configure time.
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;LIBRARY;MAX_LEN;DICT" "SEED_FILES" ${ARGN})
  set(target fuzz-${name})
  add_executable(${target} ${F_SOURCE})
  target_link_libraries(${target} PRIVATE ${F_LIBRARY})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz ${target})

  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  if(F_SEED_FILES)
    set(seeds ${CMAKE_CURRENT_BINARY_DIR}/seeds)
    file(GLOB committed ${CMAKE_CURRENT_SOURCE_DIR}/corpus/*)
    foreach(seed ${committed} ${F_SEED_FILES})
      get_filename_component(seed_name ${seed} NAME)
      configure_file(${seed} ${seeds}/${seed_name} COPYONLY)
    endforeach()
  endif()
  # New inputs go to the build folder; the committed seeds stay as they are.
  set(found ${CMAKE_CURRENT_BINARY_DIR}/corpus-found)
  file(MAKE_DIRECTORY ${found})
  set(dict)
  if(F_DICT)
    set(dict -dict=${CMAKE_CURRENT_SOURCE_DIR}/${F_DICT})
  endif()
  add_test(NAME fuzz.${name}.replay COMMAND ${target} -runs=0 ${seeds})
  add_test(NAME fuzz.${name}.run
           COMMAND ${target} -max_total_time=20 -max_len=${F_MAX_LEN} -timeout=10 ${dict} ${found} ${seeds})
  set_tests_properties(fuzz.${name}.replay fuzz.${name}.run PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
