# Configures, builds and runs the ThreadSanitizer build of the player's threaded tests.
# Arguments: -DSOURCE=<this folder> -DBINARY=<build folder>
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
                        -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the ThreadSanitizer build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j2 RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the ThreadSanitizer tests failed")
endif()
set(ENV{TSAN_OPTIONS} "halt_on_error=1:second_deadlock_stack=1")
execute_process(COMMAND ${BINARY}/player_tsan_tests RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ThreadSanitizer tests failed: ${result}")
endif()
