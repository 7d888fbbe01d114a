# Every public header compiles by itself: one translation unit per header, including nothing
# else, built against the library that publishes it. A header that leans on an include its
# users happen to make first fails the test build here.

# suite_check_headers(<library> <include folder>...)
function(suite_check_headers library)
  if(NOT TARGET ${library})
    return()
  endif()
  set(units)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    foreach(header ${headers})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
      set(unit ${CMAKE_BINARY_DIR}/header_check/${rel}.cpp)
      set(text "#include \"${header}\"\n")
      if(EXISTS ${unit})
        file(READ ${unit} old)
      endif()
      if(NOT old STREQUAL text)
        file(WRITE ${unit} ${text})
      endif()
      unset(old)
      list(APPEND units ${unit})
    endforeach()
  endforeach()
  add_library(${library}_header_check OBJECT ${units})
  target_link_libraries(${library}_header_check PRIVATE ${library})
endfunction()

if(SUITE_TESTS)
  # library:include folder
  foreach(entry
    platform_core:platform/core/include
    platform_qt:platform/qt/include
    platform_portable:platform/qt/portable/include
    zunder_static:decoder611/include
    player_readers:player/readers/include
    mpeg_decoder:player/readers/mpeg/include
    player_core:player/core/include
    player_test_support:player/testsupport/include
    player_skin:player/skin/include
    player_skin_test_support:player/skin/testsupport/include
    recorder_channels:recorder/channels/include
    recorder_net:recorder/net/include
    recorder_jpeg:recorder/jpeg/include
    recorder_jpeg_fixtures:recorder/jpeg/testsupport/include
    recorder_files:recorder/files/include
    recorder_avi:recorder/avi/include
    recorder_live:recorder/live/include
    recorder_live_qt:recorder/live/qt/include
    recorder_preview:recorder/preview/include
    recorder_preview_qt:recorder/preview/qt/include
    recorder_playback:recorder/playback/include
    recorder_playback_qt:recorder/playback/qt/include
    recorder_settings:recorder/settings/include
    recorder_settings_qt:recorder/settings/qt/include
    recorder_app_logic:recorder/app/logic/include
    recorder_app:recorder/app/include
    installer_core:installer/include
    installer_app:installer/app/include
    installer_shell:installer/shell/include
    installer_qt:installer/qt/include
    installer_fake_devices:tools/installer/include
    readers_fixtures:tools/readers/include
    test_support:tests/support/include
    platform_socket_test_support:platform/qt/portable/testsupport/include
    recorder_test_support:recorder/testsupport/include
    installer_test_support:installer/testsupport/include
    installer_view_test_support:installer/testsupport/shell/include
    recorder_playback_fixtures:recorder/testsupport/playback/include
    mpeg_test_support:player/readers/mpeg/testsupport/include
  )
    string(REPLACE ":" ";" parts ${entry})
    suite_check_headers(${parts})
  endforeach()
endif()
