# Runs at install time, so that the desktop entry starts the program where it really lands,
# also when the prefix is given only then (cmake --install --prefix ...). The entry is written
# straight to its place under the prefix (under DESTDIR when one is given): the build tree is
# left as it was.
# Expects XF_TEMPLATE, XF_BINDIR and XF_DATADIR.
if(IS_ABSOLUTE "${XF_BINDIR}")
  set(exec_path "${XF_BINDIR}/xingfan-player")
else()
  set(exec_path "${CMAKE_INSTALL_PREFIX}/${XF_BINDIR}/xingfan-player")
endif()
# One quoted Exec argument: \ " ` $ escaped inside the quotes, then every \ doubled once more
# for the string value, and % doubled so that it is no field code.
string(REPLACE "\\" "\\\\" exec_path "${exec_path}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" exec_path "${exec_path}")
endforeach()
string(REPLACE "\\" "\\\\" exec_path "${exec_path}")
string(REPLACE "%" "%%" exec_path "${exec_path}")
set(EXEC "\"${exec_path}\"")

if(IS_ABSOLUTE "${XF_DATADIR}")
  set(applications "$ENV{DESTDIR}${XF_DATADIR}/applications")
else()
  set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${XF_DATADIR}/applications")
endif()
set(entry "${applications}/xingfan-player.desktop")
message(STATUS "Installing: ${entry}")
file(MAKE_DIRECTORY "${applications}")
# Written beside its place and renamed over it: a desktop that reads the folder meanwhile sees
# the old entry or the new one, never half of one.
file(READ "${XF_TEMPLATE}" template)
file(CONFIGURE OUTPUT "${entry}.new" CONTENT "${template}" @ONLY)
file(RENAME "${entry}.new" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
