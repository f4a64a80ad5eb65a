# The header-only libraries that user_soil_file is built with, all from
# Debian: CLI11 (libcli11-dev), nlohmann-json (nlohmann-json3-dev), Eigen
# (libeigen3-dev) and Boost.Math (libboost-dev). They become one interface
# target, soil_tool_headers; SOIL_TOOL_MISSING lists those not found, and
# SOIL_TOOL_MISSING_PACKAGES the Debian packages that hold them.
#
# A cross build for Windows cannot use the Debian copies where they stand:
# the toolchain file confines include searches to the mingw root, and the
# packages' CMake configurations point at /usr/include, which would put
# every native header on the path. The build stages a folder of its own that
# holds only these libraries' folders, as links, and uses that.

set(SOIL_TOOL_MISSING "")
set(SOIL_TOOL_MISSING_PACKAGES "")
add_library(soil_tool_headers INTERFACE)

# name | header that must exist | folders under the include root, staged |
# Debian package
set(soil_tool_libraries
    "CLI11|CLI/CLI.hpp|CLI|libcli11-dev"
    "nlohmann-json|nlohmann/json.hpp|nlohmann|nlohmann-json3-dev"
    "Eigen|eigen3/Eigen/Core|eigen3/Eigen,eigen3/unsupported|libeigen3-dev"
    "Boost.Math|boost/math/distributions/students_t.hpp|boost|libboost-dev")

set(SOIL_TOOL_INCLUDE_ROOT "/usr/include" CACHE PATH
    "Where the header-only libraries of user_soil_file stand")

if(CMAKE_CROSSCOMPILING)
  set(staged ${PROJECT_BINARY_DIR}/tool-include)
  file(MAKE_DIRECTORY ${staged})
endif()

foreach(entry IN LISTS soil_tool_libraries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 header)
  list(GET parts 2 folders)
  list(GET parts 3 package)
  if(NOT EXISTS ${SOIL_TOOL_INCLUDE_ROOT}/${header})
    list(APPEND SOIL_TOOL_MISSING ${name})
    list(APPEND SOIL_TOOL_MISSING_PACKAGES ${package})
    continue()
  endif()
  if(CMAKE_CROSSCOMPILING)
    string(REPLACE "," ";" folders "${folders}")
    foreach(folder IN LISTS folders)
      get_filename_component(leaf ${folder} NAME)
      if(NOT EXISTS ${staged}/${leaf})
        file(CREATE_LINK ${SOIL_TOOL_INCLUDE_ROOT}/${folder} ${staged}/${leaf} SYMBOLIC)
      endif()
    endforeach()
  elseif(name STREQUAL "Eigen")
    target_include_directories(soil_tool_headers SYSTEM INTERFACE ${SOIL_TOOL_INCLUDE_ROOT}/eigen3)
  endif()
endforeach()

# Python 3 turns the Rosetta 3 weights into C++ sources (rosetta3.cmake).
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  list(APPEND SOIL_TOOL_MISSING "Python 3")
  list(APPEND SOIL_TOOL_MISSING_PACKAGES python3)
endif()

if(CMAKE_CROSSCOMPILING)
  target_include_directories(soil_tool_headers SYSTEM INTERFACE ${staged})
elseif(NOT SOIL_TOOL_INCLUDE_ROOT STREQUAL "/usr/include")
  target_include_directories(soil_tool_headers SYSTEM INTERFACE ${SOIL_TOOL_INCLUDE_ROOT})
endif()
