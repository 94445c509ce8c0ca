# The version in three numbers (QUELB_LIBRARY_VERSION) and the header that carries it
# (include/quelb/quelb_version.h in the build folder), for quelb --version and the
# library alike, on every build (the WebAssembly one has no library).
set(QUELB_VERSION_MINOR_NUMBER ${PROJECT_VERSION_MINOR})
if(NOT QUELB_VERSION_MINOR_NUMBER)
  set(QUELB_VERSION_MINOR_NUMBER 0)
endif()
set(QUELB_VERSION_PATCH_NUMBER ${PROJECT_VERSION_PATCH})
if(NOT QUELB_VERSION_PATCH_NUMBER)
  set(QUELB_VERSION_PATCH_NUMBER 0)
endif()
set(QUELB_LIBRARY_VERSION
    ${PROJECT_VERSION_MAJOR}.${QUELB_VERSION_MINOR_NUMBER}.${QUELB_VERSION_PATCH_NUMBER})
configure_file(include/quelb/quelb_version.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/include/quelb/quelb_version.h @ONLY)
