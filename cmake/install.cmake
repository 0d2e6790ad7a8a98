# What `cmake --install` puts where, and the Debian package made from it.
#
# Component Runtime: the program and its Qt display module (stripped), the help
# pages, the desktop entry, the icons, the AppStream metainfo and the man page.
# Component Debug: their debug information, in the build-id tree that gdb and
# debuginfod look in (lib/debug/.build-id/xx/yyyy.debug).
include(GNUInstallDirs)

# The program finds its help pages from its own folder, so an installed copy
# works under any prefix and under DESTDIR.
set(CORVANE_HELP_DEST ${CMAKE_INSTALL_DATADIR}/corvane/help)
file(RELATIVE_PATH CORVANE_HELP_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/corvane/help)
target_compile_definitions(corvane_platform_process PRIVATE CORVANE_HELP_FROM_BIN="${CORVANE_HELP_FROM_BIN}")

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)

# Icons of the hicolor theme, written by a tool that draws them with the
# program's own image code.
add_executable(corvane_write_icons ${_pkg}/write_icons.cpp)
target_link_libraries(corvane_write_icons PRIVATE corvane_all)
set(_icons)
foreach(n 16 32 48 64 128)
  list(APPEND _icons ${_out}/icons/hicolor/${n}x${n}/apps/corvane.png)
endforeach()
list(APPEND _icons ${_out}/icons/hicolor/scalable/apps/corvane.svg)
add_custom_command(OUTPUT ${_icons}
  COMMAND corvane_write_icons ${_out}/icons/hicolor
  DEPENDS corvane_write_icons
  COMMENT "Writing the icons")
add_custom_target(corvane_icons ALL DEPENDS ${_icons})

configure_file(${_pkg}/org.corvane.Corvane.metainfo.xml.in ${_out}/org.corvane.Corvane.metainfo.xml @ONLY)

# The man page: help2man from --help and --version, with the hand-written
# sections of packaging/corvane.h2m.
set(HELP_FROM_BIN ${CORVANE_HELP_FROM_BIN})
configure_file(${_pkg}/corvane.h2m ${_out}/corvane.h2m @ONLY)
find_program(CORVANE_HELP2MAN help2man)
find_program(CORVANE_GZIP gzip)
if(CORVANE_HELP2MAN AND CORVANE_GZIP)
  add_custom_command(OUTPUT ${_out}/corvane.1.gz
    # The sanitizers' exit report would only disturb the output.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      ${CORVANE_HELP2MAN} --no-info --section=1 "--name=two-pane graphical FTP client"
        "--source=Corvane ${PROJECT_VERSION}" "--manual=User Commands"
        --include=${_out}/corvane.h2m --output=${_out}/corvane.1 $<TARGET_FILE:corvane>
    COMMAND ${CORVANE_GZIP} -9nf ${_out}/corvane.1
    DEPENDS corvane ${_out}/corvane.h2m
    COMMENT "Writing the man page")
  add_custom_target(corvane_man ALL DEPENDS ${_out}/corvane.1.gz)
  install(FILES ${_out}/corvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
else()
  message(STATUS "help2man or gzip not found: no man page")
endif()

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# The Qt display module, loaded at run time from ../lib/corvane/ beside the
# program's folder (a fixed place, not the multiarch library folder).
set(CORVANE_MODULE_DEST lib/corvane)
if(TARGET corvane_qt_module)
  install(TARGETS corvane_qt_module LIBRARY DESTINATION ${CORVANE_MODULE_DEST} COMPONENT Runtime)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/resources/help/ DESTINATION ${CORVANE_HELP_DEST} COMPONENT Runtime)
install(FILES ${_pkg}/corvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${_out}/org.corvane.Corvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
install(DIRECTORY ${_out}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT Runtime)

# The installed binaries are stripped; their debug information goes to the
# Debug component, taken from the unstripped build. Each entry: the target and
# its folder under the prefix.
set(CORVANE_STRIPPED_TARGETS "corvane|${CMAKE_INSTALL_BINDIR}")
if(TARGET corvane_qt_module)
  list(APPEND CORVANE_STRIPPED_TARGETS "corvane_qt_module|${CORVANE_MODULE_DEST}")
endif()
foreach(entry ${CORVANE_STRIPPED_TARGETS})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 dir)
  install(CODE "
    set(CORVANE_MODE strip)
    set(CORVANE_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/$<TARGET_FILE_NAME:${target}>\")
    set(CORVANE_OBJCOPY \"${CMAKE_OBJCOPY}\")
    set(CORVANE_READELF \"${CMAKE_READELF}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\")" COMPONENT Runtime)
  install(CODE "
    set(CORVANE_MODE debug)
    set(CORVANE_FILE \"$<TARGET_FILE:${target}>\")
    set(CORVANE_DEBUG_ROOT \"\${CMAKE_INSTALL_PREFIX}/lib/debug\")
    set(CORVANE_OBJCOPY \"${CMAKE_OBJCOPY}\")
    set(CORVANE_READELF \"${CMAKE_READELF}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\")" COMPONENT Debug)
endforeach()

# The Debian package: `cpack -G DEB` in the release build gives
# corvane_<version>_<arch>.deb and corvane-dbgsym_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane maintainers")
set(CPACK_PACKAGE_CONTACT "Corvane maintainers <maintainers@corvane.invalid>")
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it above both packages'
# descriptions; each description's first line is its own summary.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL Runtime Debug)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME corvane)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "two-pane graphical FTP client
Corvane shows a directory of the device (a folder of this computer) on the
left and a directory of a remote FTP server on the right. It connects with
saved sessions, directly or through a firewall, sends and receives single
files and whole directory trees in ASCII, binary or TYPE L 8 form over active
or passive data connections, manages files on both sides, reads the listings
of eighteen server families and logs every protocol exchange.")
set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME corvane-dbgsym)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "corvane (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEBUG_DESCRIPTION "debug information for corvane
The debug information of the corvane program, found by gdb through the
program's build id.")
include(CPack)
