// Writing the finished picture to the place the user named, as the kind of file
// that place is.
#pragma once

#include <string>
#include <string_view>

namespace quelb::svg {

// Writes bytes to the file named path:
// - A regular file, or a name that names nothing yet, is replaced whole: the bytes
//   go to a temporary file beside it (partial_file.h), which is then renamed to it,
//   so that path holds either its old content or the whole picture. It gets the
//   usual permissions (0666 less the umask). A symbolic link is followed to the
//   file it finally leads to, which is replaced there; the link stays.
// - A name of one of this process's open descriptors (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N) is written on that descriptor, as standard output is.
// - Anything else that exists (a device such as /dev/null or NUL, a named pipe, a
//   socket) is opened for writing and written, never created, cut or replaced.
// On failure std::system_error is thrown and no temporary file is left; a
// replaced file is left as it was.
void WriteOutputFile(const std::string& path, std::string_view bytes);

// Writes bytes to standard output whole (retrying short writes); throws
// std::system_error when that fails.
void WriteStandardOutput(std::string_view bytes);

}  // namespace quelb::svg
