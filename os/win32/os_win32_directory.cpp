// The Win32 side's directories: a run's folder as a handle on the directory, whose
// path is put in front of the relative names taken in it (Windows opens files by
// path only), and the visit to another directory: Windows keeps the current
// directory by name only, so the name of the one left is what finds it again.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

// The folder's path as the system resolves its handle, without the "\\?\" form's
// prefix (which would keep "/" and ".." in a name joined to it from being resolved).
std::wstring FolderPath(OsHandle folder) {
  const HANDLE handle = reinterpret_cast<HANDLE>(folder);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(),
                                                   static_cast<DWORD>(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length);
  }
  const std::wstring_view unc = L"\\\\?\\UNC\\", local = L"\\\\?\\";
  if (path.starts_with(unc)) return L"\\\\" + path.substr(unc.size());
  if (path.starts_with(local)) return path.substr(local.size());
  return path;
}

bool IsRelative(std::string_view name) {
  const bool rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
  const bool drive = name.size() >= 2 && name[1] == ':';
  return !rooted && !drive;
}

}  // namespace

std::wstring InFolder(OsHandle folder, std::string_view name) {
  if (folder == kNoHandle || !IsRelative(name)) return Wide(name);
  return FolderPath(folder) + L"\\" + Wide(name);
}

OsStatus OpenFolder(std::string_view directory, OsHandle& folder) {
  const std::wstring path = Wide(directory);
  const HANDLE handle = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED) return Error::PathFileAccessError;
    if (error == ERROR_TOO_MANY_OPEN_FILES) return Error::TooManyFiles;
    return Error::PathNotFound;
  }
  folder = reinterpret_cast<OsHandle>(handle);
  return kOsDone;
}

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
