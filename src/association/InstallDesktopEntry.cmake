# Runs at install time, so that the desktop entry starts the program where it really lands,
# also when the prefix is given only then (cmake --install --prefix ...).
# Expects XF_TEMPLATE, XF_BINDIR, XF_DATADIR and XF_WORK_DIR.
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
configure_file("${XF_TEMPLATE}" "${XF_WORK_DIR}/xingfan-player.desktop" @ONLY)
file(INSTALL "${XF_WORK_DIR}/xingfan-player.desktop"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${XF_DATADIR}/applications")
