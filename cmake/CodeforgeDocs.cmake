# What an installed Codeforge brings besides its programs and data: the man
# pages made from the programs' own --help, the bash completion of
# codeforge-cli, and the copyright and changelog that a Debian package
# carries in its doc folder.

# Who answers for the package: its Maintainer field, the changelog and the
# copyright file. The project has no mail address yet, hence .invalid.
set(CODEFORGE_PACKAGE_CONTACT "The Codeforge developers <developers@codeforge.invalid>"
  CACHE STRING "Maintainer of the Debian package: a name and a mail address")

# The window reports the project's version, as codeforge-cli does.
if(TARGET codeforge)
  target_compile_definitions(codeforge PRIVATE CODEFORGE_VERSION="${PROJECT_VERSION}")
endif()

# The copyright line of LICENSE, "2026 The Codeforge developers", for the
# man pages and the copyright file.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE notice REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" CODEFORGE_COPYRIGHT "${notice}")

# Man pages: help2man runs each program's --help and adds a hand-written
# part (packaging/man/*.h2m.in). Without help2man a build has no man pages
# unless CODEFORGE_MAN_PAGES is ON, which makes help2man a requirement
# (scripts/package.sh sets it).
set(CODEFORGE_MAN_PAGES AUTO CACHE STRING
  "Make the man pages with help2man: AUTO (when help2man is found), ON, OFF")
set_property(CACHE CODEFORGE_MAN_PAGES PROPERTY STRINGS AUTO ON OFF)
find_program(CODEFORGE_GZIP gzip)
set(codeforge_make_man_pages OFF)
# Coverage and fuzz builds are measuring tools, not for installing: running
# their programs at build time would only add to what they measure.
if(CODEFORGE_MAN_PAGES STREQUAL "AUTO" AND (CODEFORGE_COVERAGE OR CODEFORGE_FUZZ))
  message(STATUS "No man pages in a coverage or fuzz build")
elseif(CODEFORGE_MAN_PAGES)
  find_program(CODEFORGE_HELP2MAN help2man)
  if(CODEFORGE_HELP2MAN AND CODEFORGE_GZIP)
    set(codeforge_make_man_pages ON)
  elseif(CODEFORGE_MAN_PAGES STREQUAL "AUTO")
    message(STATUS "help2man not found: no man pages (apt-get install help2man)")
  else()
    message(FATAL_ERROR "CODEFORGE_MAN_PAGES is ON but help2man or gzip is missing "
                        "(apt-get install help2man)")
  endif()
endif()
set(CODEFORGE_MAN_DIR ${PROJECT_BINARY_DIR}/man)

# codeforge_man_page(PROGRAM target [COMMAND text]): makes man/PROGRAM.1.gz
# from `COMMAND --help` (default: the program itself) and installs it.
function(codeforge_man_page)
  cmake_parse_arguments(M "" "PROGRAM;COMMAND" "" ${ARGN})
  if(NOT M_COMMAND)
    set(M_COMMAND $<TARGET_FILE:${M_PROGRAM}>)
  endif()
  set(include ${CODEFORGE_MAN_DIR}/${M_PROGRAM}.h2m)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${M_PROGRAM}.h2m.in ${include} @ONLY)
  set(page ${CODEFORGE_MAN_DIR}/${M_PROGRAM}.1)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    # The window answers --help without a display; a sanitizer build's
    # leftovers at exit are no reason to fail the page.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${CODEFORGE_HELP2MAN} --no-info --section=1 --include=${include}
            --output=${page} ${M_COMMAND}
    # -n: no name or time stamp in the archive, so the page builds the same twice.
    COMMAND ${CODEFORGE_GZIP} -9 -n -k -f ${page}
    DEPENDS ${M_PROGRAM} ${include} ${PROJECT_SOURCE_DIR}/packaging/man/help-for-man.sh
    COMMENT "Making the man page ${M_PROGRAM}(1) with help2man"
    VERBATIM)
  add_custom_target(${M_PROGRAM}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(codeforge_make_man_pages)
  # help2man runs the command through the shell: the helper adds each
  # command's --help to the program's own.
  codeforge_man_page(PROGRAM codeforge-cli
    COMMAND "bash ${PROJECT_SOURCE_DIR}/packaging/man/help-for-man.sh $<TARGET_FILE:codeforge-cli>")
  if(TARGET codeforge)
    codeforge_man_page(PROGRAM codeforge)
  endif()
endif()

# bash-completion loads completions on first use from this folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/codeforge-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The licence in the machine-readable form Debian reads (copyright-format
# 1.0), made from LICENSE so that the text is kept in one place.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text "${licence_text}")
set(CODEFORGE_LICENCE_TEXT " ${licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
  ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A native package's changelog.gz; its date is SOURCE_DATE_EPOCH when set.
string(TIMESTAMP CODEFORGE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
  ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
if(CODEFORGE_GZIP)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${CODEFORGE_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(codeforge-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
