// The POSIX side's error table: the errno value of each failing situation and the
// numbered error it becomes, including each situation's default.
#include <gtest/gtest.h>

#include <cerrno>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

struct Row {
  Call call;
  int err;
  OsStatus status;
};

TEST(PosixErrorTableTest, EachSituationMapsItsErrnoValues) {
  const Row rows[] = {
      {Call::OpenInput, ENOENT, Error::FileNotFound},
      {Call::OpenInput, ENOTDIR, Error::PathNotFound},
      {Call::OpenInput, EMFILE, Error::TooManyFiles},  // no handle free
      {Call::OpenInput, ENFILE, Error::TooManyFiles},
      {Call::OpenInput, EACCES, Error::PathFileAccessError},
      {Call::OpenInput, EROFS, Error::PermissionDenied},
      {Call::OpenInput, EBUSY, Error::PermissionDenied},
      {Call::OpenInput, EIO, Error::DeviceIoError},
      {Call::OpenInput, ENXIO, Error::PathFileAccessError},  // a socket
      {Call::OpenInput, ELOOP, Error::PathNotFound},  // links that lead to each other
      {Call::OpenInput, EOVERFLOW, Error::FileNotFound},  // anything else
      {Call::OpenOutput, ENOENT, Error::PathNotFound},  // created, so the directory is missing
      {Call::OpenOutput, EMFILE, Error::TooManyFiles},
      {Call::OpenOutput, ENOSPC, Error::TooManyFiles},  // no room for the new entry
      {Call::OpenOutput, EDQUOT, Error::TooManyFiles},
      {Call::OpenOutput, EACCES, Error::PathFileAccessError},
      {Call::OpenOutput, EPERM, Error::PathFileAccessError},
      {Call::OpenOutput, EISDIR, Error::PathFileAccessError},
      {Call::OpenOutput, EROFS, Error::PermissionDenied},
      {Call::OpenOutput, ETXTBSY, Error::PermissionDenied},
      {Call::OpenOutput, EIO, Error::DeviceIoError},
      {Call::OpenOutput, ENXIO, Error::PathFileAccessError},
      {Call::OpenOutput, ELOOP, Error::PathNotFound},
      {Call::OpenOutput, EOVERFLOW, Error::TooManyFiles},  // anything else
      {Call::CurrentDirectory, ENOENT, Error::PathNotFound},  // removed meanwhile
      {Call::CurrentDirectory, EACCES, Error::DeviceUnavailable},
      {Call::Write, ENOSPC, Error::DiskFull},
      {Call::Write, EDQUOT, Error::DiskFull},
      {Call::Write, EFBIG, Error::DiskFull},  // a file-size limit
      {Call::Write, EIO, Error::DeviceIoError},
      {Call::Write, EROFS, Error::PermissionDenied},
      {Call::Write, EAGAIN, Error::PermissionDenied},  // a mandatory lock
      {Call::Write, EBADF, Error::PathFileAccessError},
      {Call::Write, EINVAL, Error::PathFileAccessError},
      {Call::Write, EACCES, Error::PathFileAccessError},
      {Call::ReadSeekTruncate, EIO, Error::DeviceIoError},
      {Call::ReadSeekTruncate, EBADF, Error::PathFileAccessError},
      {Call::ReadSeekTruncate, EISDIR, Error::PathFileAccessError},
      {Call::ReadSeekTruncate, ESPIPE, Error::PathFileAccessError},
      {Call::Close, EIO, Error::DeviceIoError},
      {Call::Close, ENOSPC, Error::DiskFull},  // delayed allocation fails at close
      {Call::Close, EDQUOT, Error::DiskFull},
      {Call::Close, EBADF, Error::PathFileAccessError},
      // An interrupted call did nothing and is made again; a close never is.
      {Call::OpenInput, EINTR, kOsInterrupted},
      {Call::OpenOutput, EINTR, kOsInterrupted},
      {Call::Write, EINTR, kOsInterrupted},
      {Call::ReadSeekTruncate, EINTR, kOsInterrupted},
      {Call::Close, EINTR, Error::PathFileAccessError},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ErrorFor(row.call, row.err), row.status)
        << "situation " << static_cast<int>(row.call) << ", errno " << row.err;
  }
}

}  // namespace
}  // namespace quelb::host
