# One host side of every part that has two: a source whose file name holds _posix
# builds on POSIX hosts only, one whose name holds _win32 on Windows only
# (os_posix_files.cpp, output_file_win32.cpp, os_win32_error_table_test.cpp).
function(quelb_keep_host_side sources_var)
  if(WIN32)
    list(FILTER ${sources_var} EXCLUDE REGEX "_posix[^/]*\\.cpp$")
  else()
    list(FILTER ${sources_var} EXCLUDE REGEX "_win32[^/]*\\.cpp$")
  endif()
  set(${sources_var} ${${sources_var}} PARENT_SCOPE)
endfunction()
