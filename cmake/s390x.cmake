# Cross build for IBM Z Linux (s390x, big-endian) with Debian's g++-s390x-linux-gnu;
# the tests run under qemu-s390x (package qemu-user). Its long double is the IEEE
# quadruple format, so the program computes in its software arithmetic there, and
# its byte order is the reverse of the build host's. GoogleTest is built from the
# sources Debian ships in /usr/src/googletest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

set(QUELB_S390X_SYSROOT /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${QUELB_S390X_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L ${QUELB_S390X_SYSROOT})
set(QUELB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build")
