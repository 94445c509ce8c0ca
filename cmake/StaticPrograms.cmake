# The release programs are linked statically: a run then resolves no symbol at start,
# which costs more than cutting a full table does. The sanitizer and fuzz builds stay
# dynamic (their run-time libraries need it), and so does a host whose C library has
# no static archive.
include(CheckCXXSourceCompiles)
if(QUELB_SANITIZE OR QUELB_FUZZ OR WIN32)
  set(QUELB_STATIC_PROGRAMS OFF)
else()
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("#include <string>
int main(int argc, char**) { return int(std::string(argc, 'x').size()); }"
                            QUELB_STATIC_PROGRAMS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

# Links a release program statically where that is possible (see above), leaving out
# the sections of the C and C++ libraries that nothing in it reaches: the program file
# shrinks by more than half, and a run maps and faults in fewer of its pages (an empty
# drawing's run nine page faults fewer).
function(quelb_release_program target)
  if(QUELB_STATIC_PROGRAMS)
    target_link_options(${target} PRIVATE -static LINKER:--gc-sections)
  endif()
endfunction()
