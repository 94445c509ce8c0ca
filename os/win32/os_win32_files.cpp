// The Win32 side's file calls: handles from CreateFileW with the program's own
// (relative) names, never the C library's text mode, so no line end is translated
// and the end-of-file mark 1A is seen only by the program's own reading rules.
#include <windows.h>

#include <limits>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

HANDLE HandleOf(OsHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

OsStatus LastError(Call call) {
  return ErrorFor(call, GetLastError());
}

FileKind KindOf(DWORD type) {
  if (type == FILE_TYPE_CHAR) return FileKind::Device;
  if (type == FILE_TYPE_PIPE) return FileKind::Stream;
  return FileKind::Disk;
}

// This run's own lock on a disk file, held until the close: shared on a file it
// reads, exclusive on one it writes, as on POSIX. The share modes alone cannot say
// it, since the input is shared for writing (for an editor that holds it open):
// without the lock a run could read a file that another run is rewriting. Windows
// locks forbid others to read or write the bytes they cover, so the lock covers one
// byte far past the end of any file the program meets: it keeps off only another
// run's lock, never a reader or an editor. Nothing waits for it; a file system that
// keeps no locks is read and written unlocked.
constexpr DWORD kLockOffsetHigh = 0x40000000;  // the byte at 2^62

OVERLAPPED LockPlace() {
  OVERLAPPED place = {};
  place.OffsetHigh = kLockOffsetHigh;
  return place;
}

bool TakeLock(HANDLE handle, bool input) {
  OVERLAPPED place = LockPlace();
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (input ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  if (LockFileEx(handle, flags, 0, 1, 0, &place)) return true;
  return GetLastError() != ERROR_LOCK_VIOLATION;
}

// The input file may be open in an editor that writes it (share read and write);
// while this run writes the output file nobody else may (share read only), so a
// second run in the same folder gets a sharing violation, 70, instead of mixing
// two outputs. A disk file another run holds locked is refused with 70 too. An
// existing output file is opened as it is: the channel cuts it at its first flush.
OsStatus Open(OsHandle folder, std::string_view name, bool input, OsFile& file) {
  const Call call = input ? Call::OpenInput : Call::OpenOutput;
  const std::wstring path = InFolder(folder, name);
  const HANDLE handle =
      CreateFileW(path.c_str(), input ? GENERIC_READ : GENERIC_WRITE,
                  input ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr,
                  input ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError(call);
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
    const OsStatus status = LastError(call);
    CloseHandle(handle);
    return status;
  }
  if (type == FILE_TYPE_DISK && !TakeLock(handle, input)) {
    CloseHandle(handle);
    return Error::PermissionDenied;
  }
  file = {reinterpret_cast<OsHandle>(handle), KindOf(type)};
  return kOsDone;
}

// One call moves at most a DWORD's worth of bytes; the channel asks again for the rest.
DWORD Portion(std::size_t count) {
  constexpr std::size_t kMost = std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(count < kMost ? count : kMost);
}

// The path in capitals by the invariant locale's simple case table, one UTF-16 unit
// at a time, as the file systems compare names: the user's language (a dotted
// capital I, say) plays no part. It comes from KERNEL32, so the programs need no
// USER32 (CharUpperBuffW, which follows the user's language).
std::wstring Capitals(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring upper(path.size(), L'\0');
  const int size = static_cast<int>(path.size());
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), size, upper.data(), size) !=
      size) {
    return path;  // only bad arguments make it fail: the path is then compared as given
  }
  return upper;
}

}  // namespace

std::wstring Wide(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

OsStatus OpenInput(OsHandle folder, std::string_view name, OsFile& file) {
  return Open(folder, name, true, file);
}

OsStatus OpenOutput(OsHandle folder, std::string_view name, OsFile& file) {
  return Open(folder, name, false, file);
}

OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got) {
  DWORD n = 0;
  if (!ReadFile(HandleOf(handle), buffer, Portion(count), &n, nullptr)) {
    const DWORD code = GetLastError();
    // The writer of a pipe has closed it: the end of the data.
    if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) {
      return ErrorFor(Call::ReadSeekTruncate, code);
    }
    n = 0;
  }
  got = n;
  return kOsDone;
}

OsStatus Write(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written) {
  DWORD n = 0;
  if (!WriteFile(HandleOf(handle), bytes, Portion(count), &n, nullptr)) {
    return LastError(Call::Write);
  }
  written = n;
  return kOsDone;
}

OsStatus SeekToEnd(OsHandle handle) {
  LARGE_INTEGER none = {};
  if (!SetFilePointerEx(HandleOf(handle), none, nullptr, FILE_END)) {
    return LastError(Call::ReadSeekTruncate);
  }
  return kOsDone;
}

// The file's end is set without moving its pointer, so that a cut before the first
// write leaves the bytes to be written at position 0.
OsStatus Truncate(OsHandle handle, std::uint64_t length) {
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFileInformationByHandle(HandleOf(handle), FileEndOfFileInfo, &end, sizeof end)) {
    return LastError(Call::ReadSeekTruncate);
  }
  return kOsDone;
}

bool FileLength(OsHandle handle, std::uint64_t& length) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(HandleOf(handle), &size) || size.QuadPart < 0) return false;
  length = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

// The lock is let go first: Windows releases the locks of a closed handle only in
// its own time, which a run that follows at once would find still held. A handle
// that holds none (a device, a pipe) just refuses the unlock.
OsStatus Close(OsHandle handle) {
  OVERLAPPED place = LockPlace();
  UnlockFileEx(HandleOf(handle), 0, 1, 0, &place);
  if (!CloseHandle(HandleOf(handle))) return LastError(Call::Close);
  return kOsDone;
}

// The name is opened for no access at all, which no share mode refuses; Windows
// resolves "." and ".." in it by the text, as GetFullPathNameW does.
bool SameFile(OsHandle folder, std::string_view name, OsHandle handle) {
  const std::wstring path = InFolder(folder, name);
  const HANDLE named =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION one = {}, other = {};
  const bool same = GetFileInformationByHandle(named, &one) &&
                    GetFileInformationByHandle(HandleOf(handle), &other) &&
                    one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                    one.nFileIndexHigh == other.nFileIndexHigh &&
                    one.nFileIndexLow == other.nFileIndexLow;
  CloseHandle(named);
  return same;
}

// GetFullPathNameW puts the current directory in front and resolves "." and "..";
// in capitals, two names of one file are equal, as Windows ignores case.
OsStatus FullPath(OsHandle folder, std::string_view name, std::string& full) {
  const std::wstring path = InFolder(folder, name);
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return LastError(Call::FullPath);
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);  // the size needed, its terminating zero included
  }
  full = Narrow(Capitals(buffer));
  return kOsDone;
}

}  // namespace quelb::host
