# quelb as a library: the C interface (include/quelb/quelb.h) over the job runs in
# api/, for programs in any language.
#
# quelb_api is the interface on the product's own libraries, compiled as they are
# (position-dependent), for the programs of this build (quelb-batch) and the tests.
# The installed libraries, libquelb.a and libquelb.so, are made from a second
# compilation of every product source as position-independent code, which a shared
# library needs and which lets the static one go into position-independent programs;
# quelb, quelb-check and quelb-svg keep their position-dependent code.
# On a Debian host the libraries go where Debian's own do, in the multiarch folder
# (lib/x86_64-linux-gnu), which its linker and pkg-config search under /usr and
# /usr/local alike, so that the package installs them as a Debian library package does.
if(CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)


set(QUELB_API_INCLUDES $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
                       $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>)

add_library(quelb_api STATIC ${QUELB_API_SOURCES})
target_include_directories(quelb_api PUBLIC ${QUELB_API_INCLUDES})
target_link_libraries(quelb_api PUBLIC quelb_check quelb_driver)

# The installed libraries (POSIX hosts; the Windows build ships only the programs):
# every source of the product libraries the interface runs, once more.
if(NOT WIN32)
  set(QUELB_LIBRARY_SOURCES ${QUELB_API_SOURCES})
  foreach(part quelb_runtime quelb_geometry quelb_coordinate_lines quelb_reader quelb_driver
               quelb_check)
    get_target_property(part_sources ${part} SOURCES)
    list(APPEND QUELB_LIBRARY_SOURCES ${part_sources})
  endforeach()
  add_library(quelb_library_objects OBJECT ${QUELB_LIBRARY_SOURCES})
  target_include_directories(quelb_library_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                                           ${QUELB_API_INCLUDES})
  target_compile_definitions(quelb_library_objects PRIVATE QUELB_BUILDING_LIBRARY)
  # The definitions the product libraries give their own sources.
  foreach(part quelb_geometry)
    get_target_property(part_definitions ${part} COMPILE_DEFINITIONS)
    if(part_definitions)
      target_compile_definitions(quelb_library_objects PRIVATE ${part_definitions})
    endif()
  endforeach()
  # Only the C interface is seen from outside the shared library.
  set_target_properties(quelb_library_objects PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  add_library(quelb_library_static STATIC $<TARGET_OBJECTS:quelb_library_objects>)
  set_target_properties(quelb_library_static PROPERTIES OUTPUT_NAME quelb EXPORT_NAME quelb_static)
  target_include_directories(quelb_library_static INTERFACE ${QUELB_API_INCLUDES}
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # A C program that links the static library needs the C++ run-time beside it.
  target_link_libraries(quelb_library_static INTERFACE stdc++ m)

  add_library(quelb_library_shared SHARED $<TARGET_OBJECTS:quelb_library_objects>)
  set_target_properties(quelb_library_shared PROPERTIES
    OUTPUT_NAME quelb EXPORT_NAME quelb VERSION ${QUELB_LIBRARY_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(quelb_library_shared INTERFACE ${QUELB_API_INCLUDES}
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # Nothing of the C++ run-time or the product is exported; the library's own
  # references stay inside it. Every symbol is resolved at link time, except in the
  # sanitizer builds, whose run-time the program that loads the library brings.
  target_link_options(quelb_library_shared PRIVATE LINKER:-Bsymbolic
                      LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/cmake/library/exports.map)
  if(NOT QUELB_SANITIZE AND NOT QUELB_FUZZ)
    target_link_options(quelb_library_shared PRIVATE LINKER:--no-undefined)
  endif()
  set_property(TARGET quelb_library_shared APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_SOURCE_DIR}/cmake/library/exports.map)
endif()

# Installed: the headers, both libraries, a CMake package (find_package(quelb) gives
# quelb::quelb, the shared library, and quelb::quelb_static) and a pkg-config file
# (pkg-config --cflags --libs quelb; --static for the static library). The shared
# library itself is the component "library", all that a build against it needs the
# component "development" (the Debian packages libquelb1 and libquelb-dev).
if(NOT WIN32)
  include(CMakePackageConfigHelpers)
  install(FILES include/quelb/quelb.h ${CMAKE_CURRENT_BINARY_DIR}/include/quelb/quelb_version.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quelb COMPONENT development)
  install(TARGETS quelb_library_shared quelb_library_static EXPORT quelbTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                  NAMELINK_COMPONENT development)
  set(QUELB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quelb)
  install(EXPORT quelbTargets NAMESPACE quelb:: DESTINATION ${QUELB_CMAKE_DIR}
          COMPONENT development)
  configure_package_config_file(cmake/library/quelbConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/quelbConfig.cmake INSTALL_DESTINATION ${QUELB_CMAKE_DIR})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/quelbConfigVersion.cmake
    VERSION ${QUELB_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quelbConfig.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/quelbConfigVersion.cmake
          DESTINATION ${QUELB_CMAKE_DIR} COMPONENT development)
  # The prefix found from where the file lies, so that an install under any prefix
  # (cmake --install build --prefix DIR) is found through its own pkgconfig folder.
  file(RELATIVE_PATH QUELB_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" QUELB_PC_PREFIX "${QUELB_PC_PREFIX}")
  configure_file(cmake/library/quelb.pc.in ${CMAKE_CURRENT_BINARY_DIR}/quelb.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quelb.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endif()
