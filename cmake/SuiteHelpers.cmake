# Shared helpers so each module declares its tests, benchmarks and fuzz targets in one line.

# suite_add_test(NAME <name> SOURCES ... [LIBS ...] [LABELS ...] [GUI] [TSAN <regex>])
# GUI tests get a main that creates a QApplication on the offscreen platform. In the
# ThreadSanitizer configuration (SUITE_TSAN) the cases whose names match the TSAN regex get the
# `tsan` label and the target joins `tsan_tests`, so that build compiles only what they need.
function(suite_add_test)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "NAME;TSAN" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} platform_qt_testmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  target_link_libraries(${T_NAME} PRIVATE test_support)
  target_compile_definitions(${T_NAME} PRIVATE SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  suite_label_discovered_tests(${T_NAME} unit ${T_LABELS})
  if(SUITE_TSAN)
    target_sources(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TsanDefaultOptions.cpp)
  endif()
  if(SUITE_TSAN AND T_TSAN)
    add_dependencies(tsan_tests ${T_NAME})
    suite_label_matching_tests(${T_NAME} "${T_TSAN}" unit ${T_LABELS} tsan)
  endif()
endfunction()

# gtest_discover_tests flattens a list-valued property into separate arguments, so a second
# label would become a property name. The discovered names are in <target>_TESTS when CTest
# reads the directory; a script included after the discovery file labels them all.
function(suite_label_discovered_tests target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${script}
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARGN}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Like suite_label_discovered_tests, for the discovered cases whose names match regex only.
function(suite_label_matching_tests target regex)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_matching_labels.cmake)
  file(WRITE ${script}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(test MATCHES \"${regex}\")\n"
    "    set_tests_properties(\${test} PROPERTIES LABELS \"${ARGN}\")\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# suite_add_bench(NAME <name> SOURCES ... [LIBS ...])
function(suite_add_bench)
  if(NOT SUITE_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark test_support)
  target_compile_definitions(${B_NAME} PRIVATE SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# suite_add_fuzz_target(NAME <name> SOURCES ... [LIBS ...])
# With SUITE_FUZZ (clang) it is a libFuzzer binary; in the test build it is linked with a replay
# driver and its seed corpus fuzz/corpus/<name>/ runs as a test.
function(suite_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${F_NAME})
  if(SUITE_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_compile_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
  elseif(SUITE_TESTS)
    add_executable(fuzz_replay_${F_NAME} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(fuzz_replay_${F_NAME} PRIVATE ${F_LIBS})
    add_test(NAME fuzz_replay_${F_NAME} COMMAND fuzz_replay_${F_NAME} ${corpus})
    set_tests_properties(fuzz_replay_${F_NAME} PROPERTIES LABELS "fuzz")
  endif()
endfunction()

# suite_fuzz_arithmetic_sources(<files>...)
# Per-pixel arithmetic (transforms, filters, colour conversion) gains nothing from libFuzzer's
# comparison tracing, which otherwise costs most of each run; in the fuzz build those files keep
# their edge coverage only.
function(suite_fuzz_arithmetic_sources)
  if(SUITE_FUZZ)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=trace-cmp")
  endif()
endfunction()

# suite_program_icons(PROGRAM <name> WRITER <target>): the program's drawn icon written by WRITER
# as PNG files at 32, 48 and 128 pixels at build time (target <name>_icons), installed in the
# hicolor theme for its desktop entry.
function(suite_program_icons)
  cmake_parse_arguments(I "" "PROGRAM;WRITER" "" ${ARGN})
  set(pngs)
  foreach(size 32 48 128)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${I_PROGRAM}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${I_WRITER}> ${png} ${size}
      DEPENDS ${I_WRITER} VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(${I_PROGRAM}_icons ALL DEPENDS ${pngs})
endfunction()
