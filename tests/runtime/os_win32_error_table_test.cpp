// The Win32 side's error table: the Windows error code of each failing situation
// and the numbered error it becomes, including each situation's default.
#include <gtest/gtest.h>
#include <windows.h>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

// One expected mapping. The call is as much a part of the key as the code, because one code means
// different things in different situations: ERROR_DISK_FULL becomes TooManyFiles for OpenOutput,
// DiskFull for Write and Close, and PathFileAccessError for ReadSeekTruncate.
struct Row {
  Call call;
  // Same type as the DWORD that GetLastError returns. The rows' constants are signed, but brace
  // initialization accepts them because each is a constant that fits.
  unsigned long code;
  // A numbered error in each row here; neither success nor an interrupted call is expected from
  // this table.
  OsStatus status;
};

// Calls the mapping directly with made-up codes, so a full disk or a locked file need not be
// produced, and no row depends on another.
TEST(Win32ErrorTableTest, EachSituationMapsItsErrorCodes) {
  // Only the pairs listed are checked. A situation's default is pinned by a code it has no case
  // for: ERROR_INVALID_NAME gives FileNotFound for OpenInput but TooManyFiles for OpenOutput.
  const Row rows[] = {
      {Call::OpenInput, ERROR_FILE_NOT_FOUND, Error::FileNotFound},
      {Call::OpenInput, ERROR_PATH_NOT_FOUND, Error::PathNotFound},
      {Call::OpenInput, ERROR_BAD_NETPATH, Error::PathNotFound},
      {Call::OpenInput, ERROR_TOO_MANY_OPEN_FILES, Error::TooManyFiles},
      {Call::OpenInput, ERROR_ACCESS_DENIED, Error::PathFileAccessError},
      {Call::OpenInput, ERROR_SHARING_VIOLATION, Error::PermissionDenied},
      {Call::OpenInput, ERROR_LOCK_VIOLATION, Error::PermissionDenied},
      {Call::OpenInput, ERROR_NOT_READY, Error::DiskNotReady},
      {Call::OpenInput, ERROR_NOT_ENOUGH_MEMORY, Error::OutOfMemory},
      {Call::OpenInput, ERROR_INVALID_NAME, Error::FileNotFound},  // anything else
      {Call::OpenOutput, ERROR_FILE_NOT_FOUND, Error::FileNotFound},
      {Call::OpenOutput, ERROR_PATH_NOT_FOUND, Error::PathNotFound},
      {Call::OpenOutput, ERROR_TOO_MANY_OPEN_FILES, Error::TooManyFiles},
      {Call::OpenOutput, ERROR_DISK_FULL, Error::TooManyFiles},  // no room for the entry
      {Call::OpenOutput, ERROR_ACCESS_DENIED, Error::PathFileAccessError},  // read-only
      {Call::OpenOutput, ERROR_SHARING_VIOLATION, Error::PermissionDenied},
      {Call::OpenOutput, ERROR_WRITE_PROTECT, Error::PermissionDenied},
      {Call::OpenOutput, ERROR_OUTOFMEMORY, Error::OutOfMemory},
      {Call::OpenOutput, ERROR_INVALID_NAME, Error::TooManyFiles},  // anything else
      {Call::FullPath, ERROR_PATH_NOT_FOUND, Error::PathNotFound},
      {Call::FullPath, ERROR_INVALID_NAME, Error::DeviceUnavailable},
      {Call::Write, ERROR_DISK_FULL, Error::DiskFull},
      {Call::Write, ERROR_HANDLE_DISK_FULL, Error::DiskFull},
      {Call::Write, 1295, Error::DiskFull},  // the quota
      {Call::Write, ERROR_FILE_TOO_LARGE, Error::DiskFull},
      {Call::Write, ERROR_LOCK_VIOLATION, Error::PermissionDenied},
      {Call::Write, ERROR_WRITE_PROTECT, Error::PermissionDenied},
      {Call::Write, ERROR_WRITE_FAULT, Error::DeviceFault},
      {Call::Write, ERROR_NOT_READY, Error::DiskNotReady},
      {Call::Write, ERROR_GEN_FAILURE, Error::DeviceIoError},
      {Call::Write, ERROR_ACCESS_DENIED, Error::PathFileAccessError},
      {Call::Write, ERROR_INVALID_HANDLE, Error::PathFileAccessError},  // anything else
      {Call::ReadSeekTruncate, ERROR_CRC, Error::DeviceIoError},
      {Call::ReadSeekTruncate, ERROR_SECTOR_NOT_FOUND, Error::DeviceIoError},
      {Call::ReadSeekTruncate, ERROR_READ_FAULT, Error::DeviceIoError},
      {Call::ReadSeekTruncate, ERROR_LOCK_VIOLATION, Error::PermissionDenied},
      {Call::ReadSeekTruncate, ERROR_DISK_FULL, Error::PathFileAccessError},
      {Call::ReadSeekTruncate, ERROR_INVALID_PARAMETER, Error::PathFileAccessError},
      {Call::Close, ERROR_DISK_FULL, Error::DiskFull},
      {Call::Close, ERROR_GEN_FAILURE, Error::DeviceIoError},
      {Call::Close, ERROR_INVALID_HANDLE, Error::PathFileAccessError},
  };
  for (const Row& row : rows) {
    // EXPECT rather than ASSERT, so one wrong row does not hide those after it. The message
    // identifies the row by numbers, the situation as its enumerator's value and the code in
    // decimal: ERROR_SHARING_VIOLATION shows as 32.
    EXPECT_EQ(ErrorFor(row.call, row.code), row.status)
        << "situation " << static_cast<int>(row.call) << ", code " << row.code;
  }
}

}  // namespace
}  // namespace quelb::host
