// The POSIX side of the operating-system seam (os_layer.h): its file, console and
// process calls, and the table that turns an errno value into the numbered error.
// Only the os_posix*.cpp files include this.
#pragma once

#include <string>
#include <string_view>

#include "runtime/os_layer.h"

namespace quelb::posix {

// The situations of the error table: each has its own rows and its own default.
enum class Call {
  OpenInput,
  OpenOutput,
  CurrentDirectory,
  Write,
  ReadSeekTruncate,
  Close,
};

// The numbered run-time error for errno value err in that situation; EINTR is
// kOsInterrupted in every one but Close.
OsStatus ErrorFor(Call call, int err);

// --- Files (os_posix_files.cpp).
OsStatus OpenInput(std::string_view name, OsFile& file);
OsStatus OpenOutput(std::string_view name, OsFile& file);
OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got);
OsStatus Write(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written);
OsStatus SeekToEnd(OsHandle handle);
OsStatus Truncate(OsHandle handle);
OsStatus Close(OsHandle handle);
OsStatus FullPath(std::string_view name, std::string& full);

// --- Console (os_posix_console.cpp).
bool InputIsConsole();
bool OutputIsConsole();
OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written);
void FlushKeys();
bool KeysRaw();
void KeysRestore();
bool ReadKeyEvent(bool& keyDown);

}  // namespace quelb::posix
