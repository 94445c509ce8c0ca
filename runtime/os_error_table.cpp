// The one table that turns an operating-system failure (an errno value) into the
// numbered run-time error of the channel services. Each call has its own rows and a
// default for every value not listed; a character device has rules of its own.
#include <cerrno>

#include "runtime/channel_internal.h"

namespace quelb::channel {
namespace {

struct Row {
  OsCall call;
  int err;
  ErrorWord error;
};

// clang-format off
constexpr Row kRows[] = {
    // ENOENT of the file itself is 53 for input; OpenFile turns it into 76 when a
    // directory on the way is missing.
    {OsCall::OpenInput, ENOENT, Error::FileNotFound},
    {OsCall::OpenInput, ENOTDIR, Error::PathNotFound},
    {OsCall::OpenInput, EMFILE, Error::TooManyFiles},
    {OsCall::OpenInput, ENFILE, Error::TooManyFiles},
    {OsCall::OpenInput, EACCES, Error::PathFileAccessError},
    {OsCall::OpenInput, EPERM, Error::PathFileAccessError},
    {OsCall::OpenInput, EISDIR, Error::PathFileAccessError},
    {OsCall::OpenInput, EROFS, Error::PermissionDenied},
    {OsCall::OpenInput, ETXTBSY, Error::PermissionDenied},
    {OsCall::OpenInput, EBUSY, Error::PermissionDenied},
    {OsCall::OpenInput, EAGAIN, Error::PermissionDenied},  // a mandatory lock
    {OsCall::OpenInput, EIO, Error::DeviceIoError},
    // Output opens with O_CREAT, so ENOENT can only be a missing directory.
    {OsCall::OpenOutput, ENOENT, Error::PathNotFound},
    {OsCall::OpenOutput, ENOTDIR, Error::PathNotFound},
    {OsCall::OpenOutput, EMFILE, Error::TooManyFiles},
    {OsCall::OpenOutput, ENFILE, Error::TooManyFiles},
    {OsCall::OpenOutput, ENOSPC, Error::TooManyFiles},  // no room for a new entry
    {OsCall::OpenOutput, EDQUOT, Error::TooManyFiles},
    {OsCall::OpenOutput, EACCES, Error::PathFileAccessError},
    {OsCall::OpenOutput, EPERM, Error::PathFileAccessError},
    {OsCall::OpenOutput, EISDIR, Error::PathFileAccessError},
    {OsCall::OpenOutput, EROFS, Error::PermissionDenied},
    {OsCall::OpenOutput, ETXTBSY, Error::PermissionDenied},
    {OsCall::OpenOutput, EBUSY, Error::PermissionDenied},
    {OsCall::OpenOutput, EAGAIN, Error::PermissionDenied},
    {OsCall::OpenOutput, EIO, Error::DeviceIoError},
    {OsCall::CurrentDirectory, ENOENT, Error::PathNotFound},  // removed meanwhile
    {OsCall::Write, ENOSPC, Error::DiskFull},
    {OsCall::Write, EDQUOT, Error::DiskFull},
    {OsCall::Write, EFBIG, Error::DiskFull},  // the file-size limit (SIGXFSZ ignored)
    {OsCall::Write, EROFS, Error::PermissionDenied},
    {OsCall::Write, EAGAIN, Error::PermissionDenied},  // a mandatory lock
    {OsCall::Write, EIO, Error::DeviceIoError},
    {OsCall::ReadSeekTruncate, EIO, Error::DeviceIoError},
    {OsCall::Close, EIO, Error::DeviceIoError},
    {OsCall::Close, ENOSPC, Error::DiskFull},  // delayed allocation fails at close
    {OsCall::Close, EDQUOT, Error::DiskFull},
};
// clang-format on

ErrorWord DefaultFor(OsCall call) {
  switch (call) {
    case OsCall::OpenInput:
      return Error::FileNotFound;
    case OsCall::OpenOutput:
      return Error::TooManyFiles;
    case OsCall::CurrentDirectory:
      return Error::DeviceUnavailable;
    case OsCall::Write:
    case OsCall::ReadSeekTruncate:
    case OsCall::Close:
      break;
  }
  return Error::PathFileAccessError;
}

}  // namespace

ErrorWord OsErrorFor(OsCall call, int err, bool device) {
  // Every refused transfer on a character device is a device fault.
  if (device && call != OsCall::OpenInput && call != OsCall::OpenOutput) {
    return Error::DeviceIoError;
  }
  for (const Row& row : kRows) {
    if (row.call == call && row.err == err) return row.error;
  }
  return DefaultFor(call);
}

void RaiseOsError(OsCall call, int err, bool device) {
  RaiseRunTimeError(OsErrorFor(call, err, device));
}

}  // namespace quelb::channel
