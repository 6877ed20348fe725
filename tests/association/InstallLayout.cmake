# cmake --install puts the program, its desktop entry, icon and MIME type under the prefix, and
# the entry starts the program where it landed, whatever characters the prefix holds.
# Expects BUILD_DIR and WORK_DIR.
set(prefix "${WORK_DIR}/install prefix/$HOME")
file(REMOVE_RECURSE "${WORK_DIR}/install prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file
    bin/xingfan-player
    share/applications/xingfan-player.desktop
    share/icons/hicolor/scalable/apps/xingfan-player.svg
    share/mime/packages/xingfan-player.xml)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS "${prefix}/share/applications/xingfan-player.desktop" exec REGEX "^Exec=")
set(expected "Exec=\"${WORK_DIR}/install prefix/\\\\$HOME/bin/xingfan-player\" %f")
if(NOT exec STREQUAL expected)
  message(FATAL_ERROR "wrong Exec line:\n  ${exec}\nexpected\n  ${expected}")
endif()
# The installed entry is the user's menu entry: it must not look like one the player's file
# association wrote, or turning an association off would take it away.
file(STRINGS "${prefix}/share/applications/xingfan-player.desktop" mark
  REGEX "^X-Xingfan-Player-Registration")
if(mark)
  message(FATAL_ERROR "the installed entry carries the association's mark: ${mark}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/install prefix")
