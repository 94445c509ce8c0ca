// The Win32 side's one table that turns a failed call's Windows error code into the
// numbered run-time error of its situation, with the same choices as the POSIX
// side's table for the same causes. The rows of the situation are looked at first,
// then the rows that hold in every situation (sharing, device-level faults), then
// the situation's default.
#include <windows.h>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

// kDiskQuotaExceeded, which not every set of Windows headers names.
constexpr unsigned long kDiskQuotaExceeded = 1295;

struct Row {
  Call call;
  unsigned long code;
  ErrorWord error;
};

struct AnyRow {
  unsigned long code;
  ErrorWord error;
};

// clang-format off
constexpr Row kRows[] = {
    {Call::OpenInput, ERROR_FILE_NOT_FOUND, Error::FileNotFound},
    {Call::OpenInput, ERROR_PATH_NOT_FOUND, Error::PathNotFound},
    {Call::OpenInput, ERROR_BAD_NETPATH, Error::PathNotFound},
    {Call::OpenInput, ERROR_BAD_NET_NAME, Error::PathNotFound},
    {Call::OpenInput, ERROR_TOO_MANY_OPEN_FILES, Error::TooManyFiles},
    {Call::OpenInput, ERROR_ACCESS_DENIED, Error::PathFileAccessError},  // a directory too
    // A create that says the file does not exist: a file being deleted, or a name
    // the folder cannot take.
    {Call::OpenOutput, ERROR_FILE_NOT_FOUND, Error::FileNotFound},
    {Call::OpenOutput, ERROR_PATH_NOT_FOUND, Error::PathNotFound},
    {Call::OpenOutput, ERROR_BAD_NETPATH, Error::PathNotFound},
    {Call::OpenOutput, ERROR_BAD_NET_NAME, Error::PathNotFound},
    {Call::OpenOutput, ERROR_TOO_MANY_OPEN_FILES, Error::TooManyFiles},
    // No room for the new entry.
    {Call::OpenOutput, ERROR_DISK_FULL, Error::TooManyFiles},
    {Call::OpenOutput, ERROR_HANDLE_DISK_FULL, Error::TooManyFiles},
    {Call::OpenOutput, kDiskQuotaExceeded, Error::TooManyFiles},
    // A read-only file, a directory of that name, a file being deleted.
    {Call::OpenOutput, ERROR_ACCESS_DENIED, Error::PathFileAccessError},
    {Call::FullPath, ERROR_PATH_NOT_FOUND, Error::PathNotFound},
    {Call::FullPath, ERROR_FILE_NOT_FOUND, Error::PathNotFound},
    {Call::Write, ERROR_DISK_FULL, Error::DiskFull},
    {Call::Write, ERROR_HANDLE_DISK_FULL, Error::DiskFull},
    {Call::Write, kDiskQuotaExceeded, Error::DiskFull},
    {Call::Write, ERROR_FILE_TOO_LARGE, Error::DiskFull},
    {Call::Close, ERROR_DISK_FULL, Error::DiskFull},
    {Call::Close, ERROR_HANDLE_DISK_FULL, Error::DiskFull},
    {Call::Close, kDiskQuotaExceeded, Error::DiskFull},
};

// Every situation: another program's share mode or lock, a write-protected medium;
// the device-level faults; no memory for the call.
constexpr AnyRow kEverySituation[] = {
    {ERROR_SHARING_VIOLATION, Error::PermissionDenied},
    {ERROR_LOCK_VIOLATION, Error::PermissionDenied},
    {ERROR_WRITE_PROTECT, Error::PermissionDenied},
    {ERROR_INVALID_DRIVE, Error::DeviceUnavailable},
    {ERROR_NOT_READY, Error::DiskNotReady},
    {ERROR_WRITE_FAULT, Error::DeviceFault},
    {ERROR_CRC, Error::DeviceIoError},
    {ERROR_SECTOR_NOT_FOUND, Error::DeviceIoError},
    {ERROR_READ_FAULT, Error::DeviceIoError},
    {ERROR_GEN_FAILURE, Error::DeviceIoError},
    {ERROR_NOT_ENOUGH_MEMORY, Error::OutOfMemory},
    {ERROR_OUTOFMEMORY, Error::OutOfMemory},
};
// clang-format on

ErrorWord DefaultFor(Call call) {
  switch (call) {
    case Call::OpenInput:
      return Error::FileNotFound;
    case Call::OpenOutput:
      return Error::TooManyFiles;
    case Call::FullPath:
      return Error::DeviceUnavailable;
    case Call::Write:
    case Call::ReadSeekTruncate:
    case Call::Close:
      break;
  }
  return Error::PathFileAccessError;
}

}  // namespace

OsStatus ErrorFor(Call call, unsigned long code) {
  for (const Row& row : kRows) {
    if (row.call == call && row.code == code) return row.error;
  }
  for (const AnyRow& row : kEverySituation) {
    if (row.code == code) return row.error;
  }
  return DefaultFor(call);
}

}  // namespace quelb::host
