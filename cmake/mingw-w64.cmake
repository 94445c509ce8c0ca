# Cross build for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix); the tests run under wine (package wine64). The
# programs are linked statically, so quelb.exe and quelb-svg.exe need no DLL beside
# them: only DLLs that every Windows has. GoogleTest is built from the sources Debian
# ships in /usr/src/googletest, since the installed libraries are for the build host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUELB_MINGW_PREFIX x86_64-w64-mingw32)
# The posix flavour: its C++ library has std::thread and std::mutex, which
# GoogleTest uses.
set(CMAKE_C_COMPILER ${QUELB_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUELB_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUELB_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUELB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and the threads library linked into every program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# wine with its own prefix inside the build directory, so that runs do not share
# state with other builds and need no home directory; without its debug chatter
# (the hint about a missing 32-bit wine included), which would mix into the output
# that tests compare. cmake/wine-run adds wine's status to a failing program's output.
set(QUELB_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "wine prefix of the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${QUELB_WINEPREFIX} WINEDEBUG=-all
    ${CMAKE_CURRENT_LIST_DIR}/wine-run)
set(QUELB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build")
