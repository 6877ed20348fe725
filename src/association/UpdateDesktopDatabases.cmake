# Runs last at install time: compiles the MIME database of the prefix, so that the desktop knows
# ".qyl" files as playlists, and refreshes its desktop database. A staged install (DESTDIR, as a
# package build makes) is left alone: the package manager's triggers run the same tools where the
# files finally land. Without the tools the install says what to run.
# Expects XF_DATADIR.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${XF_DATADIR}")
  set(data "${XF_DATADIR}")
else()
  set(data "${CMAKE_INSTALL_PREFIX}/${XF_DATADIR}")
endif()

set(failed "")
foreach(step "update-mime-database|${data}/mime|shared-mime-info"
             "update-desktop-database|${data}/applications|desktop-file-utils")
  string(REPLACE "|" ";" step "${step}")
  list(GET step 0 tool)
  list(GET step 1 folder)
  list(GET step 2 package)
  find_program(tool_path "${tool}")
  if(NOT tool_path)
    message(STATUS "${tool} not found (Debian package ${package}): run\n"
                   "     ${tool} \"${folder}\"\n   once it is installed.")
  else()
    message(STATUS "Updating: ${folder}")
    execute_process(COMMAND "${tool_path}" "${folder}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      list(APPEND failed "${tool} \"${folder}\" (${result})")
    endif()
  endif()
  unset(tool_path CACHE)
  unset(tool_path)
endforeach()
if(failed)
  message(FATAL_ERROR "the files are installed, but these updates failed: ${failed}")
endif()
