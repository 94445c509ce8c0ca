// The Win32 side's visit to another directory: Windows keeps the current directory
// by name only, so the name of the one left is what finds it again.
#include <filesystem>
#include <string>
#include <system_error>

#include "os/win32/os_win32.h"

namespace quelb::host {

OsStatus EnterDirectory(std::string_view directory, std::string& home) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return Error::PathNotFound;
  std::filesystem::current_path(std::filesystem::path(std::string(directory)), error);
  if (error) {
    return error == std::errc::permission_denied ? Error::PathFileAccessError
                                                 : Error::PathNotFound;
  }
  // The wide name kept as its bytes, so that no name is lost to a code page.
  const std::wstring& wide = here.native();
  home.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  return kOsDone;
}

void LeaveDirectory(const std::string& home) {
  std::error_code ignored;
  std::wstring wide(home.size() / sizeof(wchar_t), L'\0');
  home.copy(reinterpret_cast<char*>(wide.data()), wide.size() * sizeof(wchar_t));
  std::filesystem::current_path(std::filesystem::path(wide), ignored);
}

}  // namespace quelb::host
