// The Win32 side's look at what opening a name for output would meet: a folder, and
// a file marked read-only, from the name's attributes (the create refuses both with
// access denied); another program that has the file open for writing, from an open
// for reading that shares only reading (it fails as the output's own open would); and
// another run's lock, by taking the output's own lock without waiting on that reading
// handle and giving it back at once. The folder's permissions and a device's writes
// this host cannot tell beforehand. For a name that cannot be read, the attributes
// show a folder.
#include <windows.h>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

// The byte the runs lock (os_win32_files.cpp): 2^62.
constexpr DWORD kLockOffsetHigh = 0x40000000;

void OtherHolders(const std::wstring& path, OutputForecast& forecast) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) {
      forecast.bar = OutputBar::Other;
      forecast.open = ErrorFor(Call::OpenOutput, code);
    }
    return;
  }
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    OVERLAPPED place = {};
    place.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place)) {
      UnlockFileEx(handle, 0, 1, 0, &place);
      forecast.locksSeen = true;
    } else if (GetLastError() == ERROR_LOCK_VIOLATION) {
      forecast.bar = OutputBar::RecordLock;
      forecast.open = Error::PermissionDenied;
      forecast.locksSeen = true;
    }
  }
  CloseHandle(handle);
}

}  // namespace

void ForeseeOutput(OsHandle folder, std::string_view name, OutputForecast& forecast) {
  forecast = {};
  const std::wstring path = InFolder(folder, name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      forecast.target = OutputTarget::NewFile;
      forecast.locksSeen = true;  // a new file holds no lock
    }
    return;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    forecast.target = OutputTarget::Directory;
    forecast.bar = OutputBar::IsDirectory;
    forecast.open = ErrorFor(Call::OpenOutput, ERROR_ACCESS_DENIED);
    return;
  }
  forecast.target = OutputTarget::Disk;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    forecast.bar = OutputBar::FileNotWritable;
    forecast.open = ErrorFor(Call::OpenOutput, ERROR_ACCESS_DENIED);
    return;
  }
  OtherHolders(path, forecast);
}

// Only a folder shows in the attributes; the permissions need the open itself.
InputBar ExplainInput(OsHandle folder, std::string_view name) {
  const DWORD attributes = GetFileAttributesW(InFolder(folder, name).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return InputBar::IsDirectory;
  }
  return InputBar::Unknown;
}

}  // namespace quelb::host
