# What `cmake --install` puts in place and how CPack packs it: the programs in bin/
# and their manual pages in the manual section 1 folder, and the library's headers,
# archives and package files (cmake/Library.cmake). The package holds nothing else
# (no tests, tools or benchmarks).
include(GNUInstallDirs)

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
  install(TARGETS ${QUELB_INSTALLED_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION .)
else()
  install(TARGETS ${QUELB_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # One page a program, plain man(7) source in man/.
  file(GLOB QUELB_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/*.1)
  if(QUELB_MAN_PAGES)
    install(FILES ${QUELB_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

set(CPACK_PACKAGE_NAME quelb)
set(CPACK_PACKAGE_VENDOR "quelb")
set(CPACK_PACKAGE_CONTACT "quelb maintainers <quelb@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cuts line drawings at their crossings")
set(CPACK_PACKAGE_DESCRIPTION
    "quelb reads the plot script VKT_TEMP.TXT, cuts every straight segment wherever it crosses another and writes the plot script TEMP.TXT. quelb-check says what quelb will make of a drawing; quelb-svg draws plot scripts as SVG pictures; quelb-batch runs the job in many folders in one process. The library libquelb (C interface quelb/quelb.h, shared and static, with a CMake package and a pkg-config file) runs the job in a folder or on bytes in memory.")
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

# Debian: quelb_VERSION_ARCH.deb, e.g. quelb_1.0_amd64.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the programs where dpkg-shlibdeps is there to read
# them; otherwise the C and C++ run-times the programs are linked against.
find_program(QUELB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUELB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

# The shared library: its shlibs file, and ldconfig run on installing and removing.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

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
