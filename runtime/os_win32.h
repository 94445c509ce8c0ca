// The Win32 side of the operating-system seam (os_layer.h): its file, console and
// process calls on the Win32 API, and the table that turns a Windows error code
// into the numbered error. Only the os_win32*.cpp files include this.
#pragma once

#include <string>
#include <string_view>

#include "runtime/os_layer.h"

namespace quelb::win32 {

// The situations of the error table: each has its own rows and its own default.
enum class Call {
  OpenInput,
  OpenOutput,
  FullPath,
  Write,
  ReadSeekTruncate,
  Close,
};

// The numbered run-time error for the Windows error code (GetLastError) in that
// situation.
OsStatus ErrorFor(Call call, unsigned long code);

// The program's name (bytes in the ANSI code page) as a wide string, and back.
std::wstring Wide(std::string_view bytes);
std::string Narrow(std::wstring_view wide);

// --- Files (os_win32_files.cpp).
OsStatus OpenInput(std::string_view name, OsFile& file);
OsStatus OpenOutput(std::string_view name, OsFile& file);
OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got);
OsStatus Write(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written);
OsStatus SeekToEnd(OsHandle handle);
OsStatus Truncate(OsHandle handle);
OsStatus Close(OsHandle handle);
OsStatus FullPath(std::string_view name, std::string& full);

// --- Console (os_win32_console.cpp).
bool InputIsConsole();
bool OutputIsConsole();
OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written);
void FlushKeys();
bool KeysRaw();
void KeysRestore();
bool ReadKeyEvent(bool& keyDown);

}  // namespace quelb::win32
