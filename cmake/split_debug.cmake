# Run at install time (from install(CODE)) for one binary:
#   CORVANE_MODE strip   strip the installed CORVANE_FILE of its debug information
#   CORVANE_MODE debug   put the debug information of the built CORVANE_FILE into
#                        DESTDIR + CORVANE_DEBUG_ROOT/.build-id/xx/yyyy.debug
# A binary without debug information (a Release build, or `--strip`) is left as it is.
if(NOT EXISTS "${CORVANE_FILE}")
  message(FATAL_ERROR "split_debug: no ${CORVANE_FILE}")
endif()
if(NOT CORVANE_OBJCOPY OR NOT CORVANE_READELF)
  message(FATAL_ERROR "split_debug: objcopy and readelf are needed")
endif()
execute_process(COMMAND "${CORVANE_READELF}" -S -W -n "${CORVANE_FILE}"
  OUTPUT_VARIABLE _elf RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "split_debug: readelf failed on ${CORVANE_FILE}")
endif()
if(NOT _elf MATCHES "\\.debug_info")
  return()
endif()

if(CORVANE_MODE STREQUAL "strip")
  # Executables lose their symbol table too; libraries keep what they export.
  set(_how --strip-all)
  if(CORVANE_FILE MATCHES "\\.so(\\.|$)")
    set(_how --strip-unneeded)
  endif()
  execute_process(COMMAND "${CORVANE_OBJCOPY}" ${_how} --remove-section=.comment "${CORVANE_FILE}"
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "split_debug: cannot strip ${CORVANE_FILE}")
  endif()
  message(STATUS "Stripped: ${CORVANE_FILE}")
elseif(CORVANE_MODE STREQUAL "debug")
  if(NOT _elf MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "split_debug: ${CORVANE_FILE} has no build id")
  endif()
  set(_dir "${CMAKE_MATCH_1}")
  set(_name "${CMAKE_MATCH_2}.debug")
  # Written straight to its place, so that installs running side by side never
  # share a file; recorded in the install manifest like the other files.
  set(_dest "$ENV{DESTDIR}${CORVANE_DEBUG_ROOT}/.build-id/${_dir}/${_name}")
  get_filename_component(_dest_dir "${_dest}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dest_dir}")
  message(STATUS "Installing: ${_dest}")
  execute_process(COMMAND "${CORVANE_OBJCOPY}" --only-keep-debug --compress-debug-sections=zlib
    "${CORVANE_FILE}" "${_dest}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "split_debug: cannot copy the debug information of ${CORVANE_FILE}")
  endif()
  file(CHMOD "${_dest}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_dest}")
else()
  message(FATAL_ERROR "split_debug: unknown mode ${CORVANE_MODE}")
endif()
