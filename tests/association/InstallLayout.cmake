# cmake --install puts the program, its desktop entry, icon, MIME type, AppStream description and
# manual page under the prefix, and the entry starts the program where it landed, whatever
# characters the prefix holds. The prefix's MIME database is compiled, so that the desktop knows
# a ".qyl" file there as a playlist, and the build tree is left as it was.
# Expects BUILD_DIR and WORK_DIR; needs the tools below (scripts/install-deps.sh installs them).
set(prefix "${WORK_DIR}/install prefix/$HOME")
file(REMOVE_RECURSE "${WORK_DIR}/install prefix")
foreach(tool update-mime-database gio appstreamcli desktop-file-validate)
  find_program(${tool}_path ${tool})
  if(NOT ${tool}_path)
    message(FATAL_ERROR "${tool} is missing: scripts/install-deps.sh installs it")
  endif()
endforeach()

# Tests write only below tests/, so the rest of the build tree must not change at install.
file(GLOB_RECURSE built_before LIST_DIRECTORIES false RELATIVE "${BUILD_DIR}" "${BUILD_DIR}/src/*")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}\n${output}")
endif()
file(GLOB_RECURSE built_after LIST_DIRECTORIES false RELATIVE "${BUILD_DIR}" "${BUILD_DIR}/src/*")
list(REMOVE_ITEM built_after ${built_before})
if(built_after)
  message(FATAL_ERROR "the install wrote into the build tree: ${built_after}")
endif()

foreach(file
    bin/xingfan-player
    share/applications/xingfan-player.desktop
    share/icons/hicolor/scalable/apps/xingfan-player.svg
    share/mime/packages/xingfan-player.xml
    share/mime/mime.cache
    share/metainfo/com.example.xingfan_player.metainfo.xml
    share/man/man1/xingfan-player.1)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The program's own libraries and modules, beside each other, and an installed program that
# finds its shared library where it landed.
foreach(module libxingfan-core.so xingfan-windows.so xingfan-pulse.so xingfan-ffmpeg.so)
  file(GLOB_RECURSE found "${prefix}/lib*/xingfan-player/${module}")
  if(NOT found)
    message(FATAL_ERROR "not installed: ${module}")
  endif()
endforeach()
execute_process(COMMAND "${prefix}/bin/xingfan-player" --version
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed program does not start: ${result}\n${output}")
endif()
file(GLOB leftovers "${prefix}/share/applications/*.new")
if(leftovers)
  message(FATAL_ERROR "a half-written entry was left: ${leftovers}")
endif()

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

# What the desktop (GIO, as file managers use it) makes of a playlist in the prefix, with no
# MIME data of the user's own in the way.
set(playlist "${WORK_DIR}/install prefix/list.qyl")
file(WRITE "${playlist}" "/music/a.mp3\r\n/music/b.mp3\r\n")
file(MAKE_DIRECTORY "${WORK_DIR}/install prefix/empty data home")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${prefix}/share:/usr/share"
          "XDG_DATA_HOME=${WORK_DIR}/install prefix/empty data home" GIO_USE_VFS=local
          "${gio_path}" info -a standard::content-type "${playlist}"
  RESULT_VARIABLE result OUTPUT_VARIABLE info ERROR_VARIABLE info)
if(NOT result EQUAL 0 OR NOT info MATCHES "standard::content-type: application/x-xingfan-playlist\n")
  message(FATAL_ERROR "a .qyl file in the prefix is not a playlist to the desktop:\n${info}")
endif()

execute_process(
  COMMAND "${appstreamcli_path}" validate --no-net
          "${prefix}/share/metainfo/com.example.xingfan_player.metainfo.xml"
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the AppStream description does not validate:\n${report}")
endif()
execute_process(
  COMMAND "${desktop-file-validate_path}" "${prefix}/share/applications/xingfan-player.desktop"
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR report)
  message(FATAL_ERROR "the desktop entry does not validate:\n${report}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/install prefix")
