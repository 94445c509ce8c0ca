// The Win32 side's process calls.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "os/win32/os_win32.h"

namespace quelb::host {

void PrepareProcess() {
  // A device-level fault (a drive not ready, a medium removed) ends the call with
  // its error instead of asking the user in a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

namespace {

// The value of NO87 in length wide characters of buffer; 0 when it is not set
// (GetLastError says so) or empty; at least size when it does not fit, and then the
// size it needs.
DWORD ReadNo87(wchar_t* buffer, DWORD size) {
  SetLastError(NO_ERROR);
  return GetEnvironmentVariableW(L"NO87", buffer, size);
}

}  // namespace

void BinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool No87(std::string& value) {
  // The first try reads into a buffer on the stack: the arithmetic is chosen before
  // main, where nothing may allocate, and an unset or short NO87 needs no more.
  wchar_t fixed[64];
  const wchar_t* text = fixed;
  DWORD length = ReadNo87(fixed, 64);
  std::wstring longer;
  while (length >= (text == fixed ? 64 : longer.size())) {
    longer.assign(length, L'\0');  // the size needed, its terminating zero included
    text = longer.data();
    length = ReadNo87(longer.data(), static_cast<DWORD>(longer.size()));
  }
  if (length == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    value.clear();  // set, but empty
    return true;
  }
  // The value is printed as the console's bytes: the ANSI code page.
  const int size = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, size, nullptr, 0, nullptr, nullptr);
  value.assign(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, size, value.data(), bytes, nullptr, nullptr);
  return true;
}

// Nothing to do: Windows gives a thread no handle table of its own.
void PrivateHandleTable() {}

[[noreturn]] void Exit(int status) {
  ExitProcess(static_cast<UINT>(status));
}

int UsableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int cores = 0;
    for (; process != 0; process &= process - 1) ++cores;
    return cores;
  }
  return 1;
}

// A console counts as a terminal when it takes the bar's control sequences: the
// console of Windows 10 and later does once asked to; an older one has no bar.
bool ErrorIsTerminal() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode) == 0) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

OsHandle StandardInput() {
  return reinterpret_cast<OsHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace quelb::host
