// The POSIX side's one table that turns a failed call's errno value into the
// numbered run-time error of its situation. Each situation has its own rows and a
// default for every value not listed.
#include <cerrno>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

struct Row {
  Call call;
  int err;
  ErrorWord error;
};

// clang-format off
constexpr Row kRows[] = {
    // ENOENT of the file itself is 53 for input; OpenInput turns it into 76 when a
    // directory on the way is missing.
    {Call::OpenInput, ENOENT, Error::FileNotFound},
    {Call::OpenInput, ENOTDIR, Error::PathNotFound},
    {Call::OpenInput, EMFILE, Error::TooManyFiles},
    {Call::OpenInput, ENFILE, Error::TooManyFiles},
    {Call::OpenInput, EACCES, Error::PathFileAccessError},
    {Call::OpenInput, EPERM, Error::PathFileAccessError},
    {Call::OpenInput, EISDIR, Error::PathFileAccessError},
    {Call::OpenInput, EROFS, Error::PermissionDenied},
    {Call::OpenInput, ETXTBSY, Error::PermissionDenied},
    {Call::OpenInput, EBUSY, Error::PermissionDenied},
    {Call::OpenInput, EAGAIN, Error::PermissionDenied},  // a mandatory lock
    {Call::OpenInput, EIO, Error::DeviceIoError},
    // A name that is there but is no file that can be opened (a socket), as a folder.
    {Call::OpenInput, ENXIO, Error::PathFileAccessError},
    // Symbolic links that lead to each other: there is no path to a file, as when a
    // file stands where a folder should.
    {Call::OpenInput, ELOOP, Error::PathNotFound},
    // Output opens with O_CREAT, so ENOENT can only be a missing directory.
    {Call::OpenOutput, ENOENT, Error::PathNotFound},
    {Call::OpenOutput, ENOTDIR, Error::PathNotFound},
    {Call::OpenOutput, EMFILE, Error::TooManyFiles},
    {Call::OpenOutput, ENFILE, Error::TooManyFiles},
    {Call::OpenOutput, ENOSPC, Error::TooManyFiles},  // no room for a new entry
    {Call::OpenOutput, EDQUOT, Error::TooManyFiles},
    {Call::OpenOutput, EACCES, Error::PathFileAccessError},
    {Call::OpenOutput, EPERM, Error::PathFileAccessError},
    {Call::OpenOutput, EISDIR, Error::PathFileAccessError},
    {Call::OpenOutput, EROFS, Error::PermissionDenied},
    {Call::OpenOutput, ETXTBSY, Error::PermissionDenied},
    {Call::OpenOutput, EBUSY, Error::PermissionDenied},
    {Call::OpenOutput, EAGAIN, Error::PermissionDenied},
    {Call::OpenOutput, EIO, Error::DeviceIoError},
    {Call::OpenOutput, ENXIO, Error::PathFileAccessError},
    {Call::OpenOutput, ELOOP, Error::PathNotFound},
    {Call::CurrentDirectory, ENOENT, Error::PathNotFound},  // removed meanwhile
    {Call::Write, ENOSPC, Error::DiskFull},
    {Call::Write, EDQUOT, Error::DiskFull},
    {Call::Write, EFBIG, Error::DiskFull},  // the file-size limit (SIGXFSZ ignored)
    {Call::Write, EROFS, Error::PermissionDenied},
    {Call::Write, EAGAIN, Error::PermissionDenied},  // a mandatory lock
    {Call::Write, EIO, Error::DeviceIoError},
    {Call::ReadSeekTruncate, EIO, Error::DeviceIoError},
    {Call::Close, EIO, Error::DeviceIoError},
    {Call::Close, ENOSPC, Error::DiskFull},  // delayed allocation fails at close
    {Call::Close, EDQUOT, Error::DiskFull},
};
// clang-format on

ErrorWord DefaultFor(Call call) {
  switch (call) {
    case Call::OpenInput:
      return Error::FileNotFound;
    case Call::OpenOutput:
      return Error::TooManyFiles;
    case Call::CurrentDirectory:
      return Error::DeviceUnavailable;
    case Call::Write:
    case Call::ReadSeekTruncate:
    case Call::Close:
      break;
  }
  return Error::PathFileAccessError;
}

}  // namespace

OsStatus ErrorFor(Call call, int err) {
  // An interrupted call did nothing and is made again; a close never is (the
  // descriptor is gone), so there EINTR is just a failure.
  if (err == EINTR && call != Call::Close) return kOsInterrupted;
  for (const Row& row : kRows) {
    if (row.call == call && row.err == err) return row.error;
  }
  return DefaultFor(call);
}

}  // namespace quelb::host
