# The Debian package, made by `cpack -G DEB` from the install rules of
# cmake/install.cmake: make-user-soil-file_<version>_<arch>.deb.

set(SOIL_PACKAGE_MAINTAINER
    "make_user_soil_file maintainers <maintainers@make-user-soil-file.invalid>"
    CACHE STRING "The Maintainer field of the Debian package: name <e-mail>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SOIL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SOIL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive builder and checker of user soil files")
# Debian shows the long description as it stands: lines under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "make_user_soil_file builds and extends a user soil file: a plain text\n"
  "file in which each soil material is one block of 23 fixed-layout\n"
  "records holding a four-character name, a numeric soil classification\n"
  "(USCS or USDA) and twenty-one physical, thermal and hydraulic\n"
  "properties, each record followed by an explanatory comment.\n"
  "\n"
  "The program asks one question per line, with a help text for every\n"
  "property, and appends each answer to the file at once. The replies\n"
  "may be typed at the console or piped from a reply file.\n"
  "\n"
  "user_soil_file reads such files back: check reports every problem\n"
  "(records moved, missing or out of order, values that do not read as\n"
  "their layout, out of range or contradicting each other) with its line\n"
  "and column, list shows the materials as a table, and export writes\n"
  "them as CSV or JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # name_version_arch.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOIL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # dpkg-shlibdeps finds the Depends
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The staged tree is changed after the install rules ran and before the
# package is made, so that `cmake --install` itself still puts the plain
# page: the page made for the packaging prefix replaces the staged one, and
# Debian keeps manual pages compressed with gzip -9n.
set(SOIL_PACKAGE_MAN_DIR ${PROJECT_BINARY_DIR}/doc/package)
soil_configure_man_page(${CPACK_PACKAGING_INSTALL_PREFIX}
                        ${SOIL_PACKAGE_MAN_DIR}/make_user_soil_file.1)
set(SOIL_PACKAGE_MAN_SCRIPT ${PROJECT_BINARY_DIR}/cpack_man_pages.cmake)
file(CONFIGURE OUTPUT ${SOIL_PACKAGE_MAN_SCRIPT} @ONLY CONTENT [=[
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page IN LISTS pages)
  get_filename_component(name "${page}" NAME)
  if(EXISTS "@SOIL_PACKAGE_MAN_DIR@/${name}")
    configure_file("@SOIL_PACKAGE_MAN_DIR@/${name}" "${page}" COPYONLY)
  endif()
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n failed on ${page}")
  endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${SOIL_PACKAGE_MAN_SCRIPT})

include(CPack)
