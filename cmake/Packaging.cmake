# What `cmake --install` puts in place and how CPack packs it: the programs in bin/
# and their manual pages in the manual section 1 folder, and the library's headers,
# archives and package files (cmake/Library.cmake). The packages hold nothing else
# (no tests, tools or benchmarks).
#
# Three components, which become three Debian packages: "programs" (quelb, the
# companion programs and their manual pages: the package quelb), "library" (the
# shared library: libquelb1) and "development" (headers, the static library, the
# CMake and pkg-config files: libquelb-dev). The programs are linked statically and
# need neither library package.
include(GNUInstallDirs)

set(QUELB_PACKAGE_MAINTAINER "The quelb developers <quelb@quelb.invalid>" CACHE STRING
    "The Maintainer field of the Debian packages and the name in their changelog")

# The programs a user runs. The companion programs are installed when this build
# has them.
set(QUELB_INSTALLED_PROGRAMS quelb)
foreach(program quelb-svg quelb-check quelb-batch)
  if(TARGET ${program})
    list(APPEND QUELB_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
if(WIN32)
  # One folder to unpack anywhere: the programs and the README side by side (Windows
  # has no manual pages).
  install(TARGETS ${QUELB_INSTALLED_PROGRAMS} RUNTIME DESTINATION . COMPONENT programs)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION . COMPONENT programs)
else()
  install(TARGETS ${QUELB_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT programs)
  # One page a program, plain man(7) source in man/, installed compressed as Debian
  # wants them (gzip -9n: no name or time inside, so a build gives the same bytes).
  file(GLOB QUELB_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/*.1)
  find_program(QUELB_GZIP gzip)
  # The copy beside its compressed form is compressed in its place (gzip removes it).
  function(quelb_compressed source output)
    string(REGEX REPLACE "\\.gz$" "" copy ${output})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${QUELB_GZIP} -9nf ${copy}
      DEPENDS ${source} VERBATIM)
  endfunction()
  set(QUELB_PACKAGE_DOCS ${CMAKE_CURRENT_BINARY_DIR}/package)
  if(QUELB_GZIP)
    foreach(page ${QUELB_MAN_PAGES})
      get_filename_component(name ${page} NAME)
      quelb_compressed(${page} ${QUELB_PACKAGE_DOCS}/man/${name}.gz)
      list(APPEND QUELB_INSTALLED_MAN_PAGES ${QUELB_PACKAGE_DOCS}/man/${name}.gz)
    endforeach()
  else()
    set(QUELB_INSTALLED_MAN_PAGES ${QUELB_MAN_PAGES})
  endif()
  install(FILES ${QUELB_INSTALLED_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT programs)

  # Each Debian package's copyright file and changelog, in its own doc folder; the
  # programs' package also says why its programs are linked statically.
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog.in
                 ${QUELB_PACKAGE_DOCS}/debian-changelog @ONLY)
  set(QUELB_DEBIAN_DOCS OFF)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND QUELB_GZIP)
    set(QUELB_DEBIAN_DOCS ON)
    quelb_compressed(${QUELB_PACKAGE_DOCS}/debian-changelog ${QUELB_PACKAGE_DOCS}/doc/changelog.gz)
    foreach(component_package programs:quelb library:libquelb1 development:libquelb-dev)
      string(REPLACE ":" ";" pair ${component_package})
      list(GET pair 0 component)
      list(GET pair 1 package)
      install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/copyright
                    ${QUELB_PACKAGE_DOCS}/doc/changelog.gz
              DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    endforeach()
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quelb
            COMPONENT programs)
  endif()
  add_custom_target(quelb_package_files ALL DEPENDS ${QUELB_INSTALLED_MAN_PAGES}
                    $<$<BOOL:${QUELB_DEBIAN_DOCS}>:${QUELB_PACKAGE_DOCS}/doc/changelog.gz>)
endif()

set(CPACK_PACKAGE_NAME quelb)
set(CPACK_PACKAGE_VENDOR "quelb")
set(CPACK_PACKAGE_CONTACT "${QUELB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

# Generators by target system; each adds only its own settings below, so another
# host's generator goes beside these without touching them.
if(NOT DEFINED CPACK_GENERATOR)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
  elseif(WIN32)
    set(CPACK_GENERATOR ZIP)
  else()
    set(CPACK_GENERATOR TGZ)
  endif()
endif()

# Debian: one package a component, each NAME_VERSION_ARCH.deb (quelb_1.0_amd64.deb,
# libquelb1_1.0_amd64.deb, libquelb-dev_1.0_amd64.deb). The first line of each
# description is its summary.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME quelb)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "cuts line drawings at their crossings
quelb reads the plot script VKT_TEMP.TXT, cuts every straight segment wherever
it crosses another and writes the plot script TEMP.TXT.
.
quelb-check says what quelb will make of a drawing; quelb-svg draws plot
scripts as SVG pictures; quelb-batch runs the job in many folders in one
process.")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libquelb1)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library that cuts line drawings at their crossings
libquelb runs quelb's job, cutting every straight segment of a plot script
wherever it crosses another, in a folder or on bytes in memory, and says what
quelb-check finds in a drawing. Its interface is plain C.
.
This package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquelb-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libquelb1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "library that cuts line drawings at their crossings (development files)
libquelb runs quelb's job, cutting every straight segment of a plot script
wherever it crosses another, in a folder or on bytes in memory, and says what
quelb-check finds in a drawing. Its interface is plain C.
.
This package holds the header quelb/quelb.h, the static library and the files
for CMake (find_package(quelb)) and pkg-config.")
# The programs are linked statically and depend on no package. The shared library
# depends on the C and C++ run-times, in the versions dpkg-shlibdeps reads off it
# when cpack runs (cmake/debian/CPackProjectConfig.cmake.in); its shlibs file tells
# the packages built against it which libquelb1 they need, and a trigger runs
# ldconfig when it is installed or removed.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT WIN32)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/shlibs.in ${QUELB_PACKAGE_DOCS}/shlibs @ONLY)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
      ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/triggers ${QUELB_PACKAGE_DOCS}/shlibs)
  if(TARGET quelb_library_shared)
    file(GENERATE OUTPUT ${QUELB_PACKAGE_DOCS}/CPackProjectConfig.cmake
         INPUT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/CPackProjectConfig.cmake.in)
    set(CPACK_PROJECT_CONFIG_FILE ${QUELB_PACKAGE_DOCS}/CPackProjectConfig.cmake)
  endif()
endif()

# Windows: quelb-VERSION-win64.zip (quelb-VERSION-win32.zip from a 32-bit build),
# holding one folder of the same name.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME quelb-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME quelb-${PROJECT_VERSION}-win32)
  endif()
endif()

include(CPack)
