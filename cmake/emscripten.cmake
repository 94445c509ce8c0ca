# WebAssembly build with Debian's emscripten (package emscripten), for the browser
# page in web/: the same sources as every other host. WebAssembly has no 80-bit
# format, so the programs always compute in the software arithmetic, which gives the
# same bits as the x87 unit. Wraps the toolchain file emscripten ships.
if(DEFINED ENV{EMSCRIPTEN})
  set(QUELB_EMSCRIPTEN_ROOT $ENV{EMSCRIPTEN})
else()
  set(QUELB_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${QUELB_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# A failure in the programs is a C++ exception raised where it happens: thrown and
# caught by WebAssembly's own exception instructions (-fwasm-exceptions), not by
# emscripten's JavaScript emulation, which sends every call that may throw through a
# JavaScript wrapper; the full-capacity grid's run takes a quarter less time, and the
# programs' files are 15% smaller. The 128-bit SIMD instructions run the pair filter's
# own kernels for them (geometry/pair_filter_simd128.cpp: the rectangles of cells
# sixteen entries a step, the boxes four; the program's run of the full-capacity grid
# under node takes 2.0 ms instead of the 2.9 of the compiler's vectorised portable scan)
# and let the compiler vectorise other loops; the comparisons are the same, so are the
# bytes. Every browser since 2023 runs both (the exception instructions came first, in
# 2021 and 2022).
# Compiled and linked as one (-flto), so that the compiler optimises each program
# across the files of its libraries: the page's cut of the full-capacity grid takes a
# tenth less time, and the programs' files are 2% smaller.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -msimd128 -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -flto")
# Optimised as -O2 does, not -O3 (the compiler's and, at the link, binaryen's): the
# page's cut of the full-capacity grid is as fast, and the page 7% smaller.
# (The cache entry, made before the compiler's defaults would append -O3 to it.)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags for Release builds")

# emcc's JavaScript optimizer needs acorn, which Debian installs for node in
# /usr/share/nodejs; the build's own commands get the path from here.
set(QUELB_NODE_PATH /usr/share/nodejs CACHE PATH "node modules for emcc's optimizer")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QUELB_NODE_PATH})

# The tests need processes, terminals and GoogleTest for the host; the programs are
# tried under node and in a browser by web/tests instead, and the code that only this
# build has by the tests of tests/wasm, under node.
set(QUELB_TESTS OFF CACHE BOOL "Build the tests")
set(QUELB_BENCH OFF CACHE BOOL "Build the benchmarks")
