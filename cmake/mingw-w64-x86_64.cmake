# Cross build of the Windows executable with Debian's mingw-w64 compilers
# (package g++-mingw-w64-x86-64), for 64-bit Windows.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DSOIL_GTEST_SOURCE_DIR=/usr/src/googletest
#
# The executables are linked statically, so a .exe runs alone on any Windows
# machine. Test programs run under Wine (packages wine, wine64), in a Wine
# prefix of the build folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix threads variant: its C++ library has std::thread and std::mutex,
# the win32 variant's has not.
set(SOIL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SOIL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SOIL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SOIL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SOIL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLLs of the compiler beside the .exe: the C++ library, libgcc and the
# threads library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (GoogleTest discovery, CTest) run under Wine, quietly.
set(SOIL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
    "The Wine prefix in which the tests run")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${SOIL_WINEPREFIX} wine)

# The end-to-end cases run the program the same way, and see the run folder
# as the program shows it (Z:\tmp\...).
set(SOIL_E2E_LAUNCHER "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE STRING
    "Command that runs the program in end-to-end tests")
set(SOIL_E2E_RUN_DIR_PATH "env WINEDEBUG=-all WINEPREFIX=${SOIL_WINEPREFIX} winepath -w" CACHE
    STRING "Command that turns the run folder into the form the program shows it in")
