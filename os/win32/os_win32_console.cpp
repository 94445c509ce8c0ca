// The Win32 side's console: a standard handle is the console when GetConsoleMode
// succeeds on it; the report goes out with WriteFile, byte for byte; the key wait
// reads console input events with line input, echo and processed input off (so
// Ctrl-C is a key), and the mode is put back on every path.
#include <windows.h>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

HANDLE Input() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

HANDLE Output() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The input mode that KeysRaw replaced, put back by KeysRestore.
DWORD savedMode = 0;
bool modeSaved = false;

// Ctrl-Break, or the console window closed, during the key wait: the mode is put
// back first, then the host's default handler ends the process as usual.
BOOL WINAPI RestoreOnBreak(DWORD) {
  SetConsoleMode(Input(), savedMode);
  return FALSE;
}

}  // namespace

bool InputIsConsole() {
  return IsConsole(Input());
}

bool OutputIsConsole() {
  return IsConsole(Output());
}

OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written) {
  const HANDLE output = Output();
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return Error::DeviceUnavailable;
  DWORD n = 0;
  // Older consoles refuse a single write of much more than 64 KiB; the caller
  // writes the rest.
  const DWORD portion = count < 0x10000 ? static_cast<DWORD>(count) : 0x10000;
  if (!WriteFile(output, bytes, portion, &n, nullptr)) return ErrorFor(Call::Write, GetLastError());
  written = n;
  return kOsDone;
}

void FlushKeys() {
  FlushConsoleInputBuffer(Input());
}

bool KeysRaw() {
  if (!GetConsoleMode(Input(), &savedMode)) return false;
  modeSaved = true;
  SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
  const DWORD raw = savedMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                    ENABLE_PROCESSED_INPUT);
  SetConsoleMode(Input(), raw);
  return true;
}

void KeysRestore() {
  if (!modeSaved) return;
  SetConsoleMode(Input(), savedMode);
  SetConsoleCtrlHandler(RestoreOnBreak, FALSE);
  modeSaved = false;
}

bool ReadKeyEvent(bool& keyDown) {
  INPUT_RECORD record;
  DWORD n = 0;
  if (!ReadConsoleInputW(Input(), &record, 1, &n) || n != 1) return false;
  keyDown = record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
  return true;
}

}  // namespace quelb::host
