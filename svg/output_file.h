// Writing the finished document so that no partial file is ever seen.
#pragma once

#include <string>
#include <string_view>

namespace quelb::svg {

// Writes bytes to a new temporary file in path's directory and renames it to path,
// so that path holds either its old content or the whole new document. The file
// gets the usual permissions (0666 less the umask). On failure the temporary file
// is removed and std::system_error is thrown; path is left as it was.
void ReplaceFile(const std::string& path, std::string_view bytes);

// Writes bytes to standard output whole (retrying short writes); throws
// std::system_error when that fails.
void WriteStandardOutput(std::string_view bytes);

}  // namespace quelb::svg
