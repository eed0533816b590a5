# What `cmake --install` puts where, and the packages CPack makes of it:
#   Linux:   the bar and keystrip-check in bin, the manual pages, the menu entry and
#            its icon, the documents, the license and the example configurations;
#            `cpack` makes a Debian package.
#   Windows: keystrip.exe, keystrip-check.exe, the documents, the license and the
#            Windows example in one folder; `cpack` makes a ZIP archive.
include(GNUInstallDirs)

set(keystrip_docs ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/configuration.md)

if(WIN32)
  set(keystrip_bin_dir .)
  set(keystrip_doc_dir .)
  set(keystrip_examples_dir examples)
else()
  set(keystrip_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(keystrip_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/keystrip)
  set(keystrip_examples_dir ${keystrip_doc_dir}/examples)
endif()

foreach(program keystrip keystrip-check)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${keystrip_bin_dir})
    # A stripped install (the packages) also drops the compilers' notes, as Debian
    # strips its own programs.
    if(NOT WIN32 AND CMAKE_OBJCOPY)
      install(CODE "set(keystrip_objcopy \"${CMAKE_OBJCOPY}\")
                    set(keystrip_program \"${keystrip_bin_dir}/${program}\")")
      install(CODE [[
        if(CMAKE_INSTALL_DO_STRIP)
          execute_process(COMMAND "${keystrip_objcopy}" --remove-section=.comment
                                  "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${keystrip_program}"
                          COMMAND_ERROR_IS_FATAL ANY)
        endif()]])
    endif()
  endif()
endforeach()

# The first entry of the Debian changelog names the version and the maintainer.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^keystrip \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: the first line names no version: ${changelog_head}")
endif()
set(changelog_version ${CMAKE_MATCH_1})
if(NOT changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog is at version ${changelog_version}, the project at "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- (.+ <[^>]+>)  ")
    set(KEYSTRIP_MAINTAINER ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
if(NOT KEYSTRIP_MAINTAINER)
  message(FATAL_ERROR "packaging/debian/changelog: the first entry has no maintainer line")
endif()

if(WIN32)
  install(FILES ${keystrip_docs} DESTINATION ${keystrip_doc_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${keystrip_doc_dir} RENAME LICENSE.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/windows-demo.ini DESTINATION ${keystrip_examples_dir})
else()
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(gz_dir ${PROJECT_BINARY_DIR}/compressed)
  set(gz_files "")
  # Manual pages and the changelog go compressed, without a time stamp or a name in
  # the gzip header, so that the same sources make the same package.
  function(keystrip_gzip source name)
    add_custom_command(OUTPUT ${gz_dir}/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${gz_dir}
                       COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${gz_dir}/${name}.gz
                       DEPENDS ${source} VERBATIM)
    set(gz_files ${gz_files} ${gz_dir}/${name}.gz PARENT_SCOPE)
  endfunction()

  # The manual pages carry the project's version in their footer.
  foreach(page keystrip.1 keystrip-check.1 keystrip.ini.5)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    keystrip_gzip(${PROJECT_BINARY_DIR}/man/${page} ${page})
    string(REGEX MATCH "[0-9]$" section ${page})
    install(FILES ${gz_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  keystrip_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog changelog)
  add_custom_target(keystrip_compressed ALL DEPENDS ${gz_files})
  install(FILES ${gz_dir}/changelog.gz DESTINATION ${keystrip_doc_dir})

  # The copyright file in the machine-readable format, with the license's text from
  # its permission notice on: each line indented, an empty line written " .".
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
  set(KEYSTRIP_LICENSE_TEXT "")
  foreach(line IN LISTS license_lines)
    if(NOT KEYSTRIP_LICENSE_TEXT AND NOT line MATCHES "^Permission is hereby granted")
      continue()
    elseif(KEYSTRIP_LICENSE_TEXT)
      string(APPEND KEYSTRIP_LICENSE_TEXT "\n")
    endif()
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND KEYSTRIP_LICENSE_TEXT " ${line}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright ${keystrip_docs} ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${keystrip_doc_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/examples/demo.ini ${PROJECT_SOURCE_DIR}/examples/windows-demo.ini
          DESTINATION ${keystrip_examples_dir})
  # The menu entry starts the bar with the configuration "keystrip":
  # ~/.config/keystrip/keystrip.ini by the search rules.
  if(TARGET keystrip)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/keystrip.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/keystrip.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endif()

set(CPACK_PACKAGE_NAME keystrip)
set(CPACK_PACKAGE_VENDOR "The Keystrip developers")
set(CPACK_PACKAGE_CONTACT "${KEYSTRIP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bar of buttons that type prepared text into other windows")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME keystrip-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The extended description, after the summary; CPack indents it as the control file needs.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Keystrip shows a small always-on-top bar of buttons on an X11 desktop. Each
button types a prepared key sequence into another window: a greeting into a
chat, a signature into a mail, a command into a terminal. A destination
pattern picks the window by its title; without one, the keys go to the window
that was active before the click.

One INI file describes the bar: its buttons, their captions, fonts and hints,
and the key sequences, which name keys, modifiers, pauses and commands to
start. keystrip-check shows what a configuration or a key sequence will do
without typing anything.")
endif()
include(CPack)
