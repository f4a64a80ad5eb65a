# Installation: the program, its manual page and the example reply files,
# laid out by GNUInstallDirs. Packaging (cmake/packaging.cmake) builds on it.
include(GNUInstallDirs)

# The name of the package, and of the program's folder under share/doc.
set(SOIL_PACKAGE_NAME make-user-soil-file)
set(SOIL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SOIL_PACKAGE_NAME})
set(SOIL_INSTALL_EXAMPLESDIR ${SOIL_INSTALL_DOCDIR}/examples)

# The manual page, with the version and the examples folder put in. Its
# folder depends on the prefix, so the page is made for one prefix: the one
# configured here for `cmake --install`, the packaging prefix for the package.
function(soil_configure_man_page prefix output)
  set(dir "${SOIL_INSTALL_EXAMPLESDIR}")
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${prefix}/${dir}")
  endif()
  string(REPLACE "-" "\\-" SOIL_MAN_EXAMPLES_DIR "${dir}") # roff's hyphen
  configure_file(${PROJECT_SOURCE_DIR}/doc/make_user_soil_file.1.in ${output} @ONLY)
endfunction()
soil_configure_man_page("${CMAKE_INSTALL_PREFIX}" ${PROJECT_BINARY_DIR}/doc/make_user_soil_file.1)

install(TARGETS make_user_soil_file RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/doc/make_user_soil_file.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# user_soil_file beside it, when it could be built, with its own page (which
# names no folder, so one page serves every prefix).
if(TARGET user_soil_file)
  configure_file(${PROJECT_SOURCE_DIR}/doc/user_soil_file.1.in
                 ${PROJECT_BINARY_DIR}/doc/user_soil_file.1 @ONLY)
  install(TARGETS user_soil_file RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/doc/user_soil_file.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${SOIL_INSTALL_DOCDIR})
# Every file of examples/, subfolders included. Git keeps no empty folder, so
# a checkout may have no examples/ at all.
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/examples)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${SOIL_INSTALL_EXAMPLESDIR})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
