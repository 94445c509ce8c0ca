include(GNUInstallDirs)

# The browser page in a host build: a WebAssembly build (cmake/emscripten.cmake)
# makes it, in the web/ folder of its build directory; a host build given that
# folder as QUELB_WEB_DIR installs it beside the programs (so that the packages carry
# it) and tests it in Chromium against its own programs. Without QUELB_WEB_DIR the
# packages hold the programs alone: the page is never taken from the sources, which
# hold no built files.
set(QUELB_WEB_DIR "" CACHE PATH
    "The browser page a WebAssembly build made (its build directory's web/), to install and test")

if(QUELB_WEB_DIR AND NOT EMSCRIPTEN)
  foreach(file index.html quelb.js quelb-check.js quelb-svg.js)
    if(NOT EXISTS ${QUELB_WEB_DIR}/${file})
      message(FATAL_ERROR "QUELB_WEB_DIR (${QUELB_WEB_DIR}) holds no ${file}: build the page "
                          "first (cmake --workflow --preset wasm) and give its build-wasm/web")
    endif()
  endforeach()
  message(STATUS "Browser page: ${QUELB_WEB_DIR}")

  # Beside the programs in the Windows folder; in the shared data of the others
  # (/usr/share/quelb/web in the Debian package).
  if(WIN32)
    set(QUELB_WEB_DESTINATION web)
  else()
    set(QUELB_WEB_DESTINATION ${CMAKE_INSTALL_DATADIR}/quelb/web)
  endif()
  install(DIRECTORY ${QUELB_WEB_DIR}/ DESTINATION ${QUELB_WEB_DESTINATION} COMPONENT programs
          FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.js")

  # The page in headless Chromium, held to this build's programs; where chromium is
  # missing the test is skipped (exit status 77), unless QUELB_REQUIRE_CHROMIUM is set.
  find_program(QUELB_NODE NAMES node nodejs)
  if(QUELB_TESTS AND QUELB_NODE AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME WebPage.InChromium
             COMMAND ${QUELB_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/tests/browser_test.js
                     --page ${QUELB_WEB_DIR} --programs $<TARGET_FILE_DIR:quelb>
                     --examples ${CMAKE_CURRENT_SOURCE_DIR}/examples)
    set_tests_properties(WebPage.InChromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
endif()
