// The Win32 side's table of the seam, and its process calls.
#include <windows.h>

#include "runtime/os_win32.h"

namespace quelb {
namespace win32 {
namespace {

void PrepareProcess() {
  // A device-level fault (a drive not ready, a medium removed) ends the call with
  // its error instead of asking the user in a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool No87(std::string& value) {
  std::wstring buffer(64, L'\0');
  for (;;) {
    SetLastError(NO_ERROR);
    const DWORD length =
        GetEnvironmentVariableW(L"NO87", buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
      value.clear();  // set, but empty
      return true;
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);  // the size needed, its terminating zero included
  }
  // The value is printed as the console's bytes: the ANSI code page.
  const int size = static_cast<int>(buffer.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, buffer.data(), size, nullptr, 0, nullptr, nullptr);
  value.assign(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, buffer.data(), size, value.data(), bytes, nullptr, nullptr);
  return true;
}

[[noreturn]] void Exit(int status) {
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace
}  // namespace win32

namespace {

constexpr OsLayer kWin32Os = {
    .openInput = win32::OpenInput,
    .openOutput = win32::OpenOutput,
    .read = win32::Read,
    .write = win32::Write,
    .seekToEnd = win32::SeekToEnd,
    .truncate = win32::Truncate,
    .close = win32::Close,
    .fullPath = win32::FullPath,
    .inputIsConsole = win32::InputIsConsole,
    .outputIsConsole = win32::OutputIsConsole,
    .consoleWrite = win32::ConsoleWrite,
    .flushKeys = win32::FlushKeys,
    .keysRaw = win32::KeysRaw,
    .keysRestore = win32::KeysRestore,
    .readKeyEvent = win32::ReadKeyEvent,
    .prepareProcess = win32::PrepareProcess,
    .no87 = win32::No87,
    .exit = win32::Exit,
};

}  // namespace

const OsLayer& RealOs() {
  return kWin32Os;
}

}  // namespace quelb
