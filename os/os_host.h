// The calls every host side of the operating-system seam provides, in the order of
// the seam's table (os_layer.h). The POSIX side defines them in os/posix/, the
// Win32 side in os/win32/; the build takes one side, and os_layer.cpp puts its
// calls in the table. Only os_layer.cpp and the host sides include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "os/os_layer.h"

namespace quelb::host {

// --- Files (os_*_files.cpp).
OsStatus OpenInput(OsHandle folder, std::string_view name, OsFile& file);
OsStatus OpenOutput(OsHandle folder, std::string_view name, OsFile& file);
OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got);
OsStatus Write(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written);
OsStatus SeekToEnd(OsHandle handle);
OsStatus Truncate(OsHandle handle, std::uint64_t length);
bool FileLength(OsHandle handle, std::uint64_t& length);
OsStatus Close(OsHandle handle);
OsStatus FullPath(OsHandle folder, std::string_view name, std::string& full);
bool SameFile(OsHandle folder, std::string_view name, OsHandle handle);
OsStatus OpenFolder(std::string_view directory, OsHandle& folder);
OsStatus EnterDirectory(std::string_view directory, std::string& home);
void LeaveDirectory(const std::string& home);
void ForeseeOutput(OsHandle folder, std::string_view name, OutputForecast& forecast);
InputBar ExplainInput(OsHandle folder, std::string_view name);

// --- Console (os_*_console.cpp).
bool InputIsConsole();
bool OutputIsConsole();
OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written);
void FlushKeys();
bool KeysRaw();
void KeysRestore();
bool ReadKeyEvent(bool& keyDown);

// --- The companions' finished output (os_*_output_file.cpp).
int WriteOutputFile(const std::string& path, std::string_view bytes);
int WriteStandardOutput(std::string_view bytes);
std::ptrdiff_t WriteSome(OsHandle handle, const void* bytes, std::size_t count, int& error);

// --- Process (os_posix.cpp, os_win32.cpp).
void PrepareProcess();
void BinaryStandardStreams();
bool No87(std::string& value);
void PrivateHandleTable();
[[noreturn]] void Exit(int status);

// --- Many drawings in one process (os_posix.cpp, os_win32.cpp; the stop requests in
// os_*_stop_requests.cpp).
int UsableCores();
bool ErrorIsTerminal();
OsHandle StandardInput();
void HoldStopRequests();
void ReceiveStopRequests();
StopRequest CurrentStopRequest();

}  // namespace quelb::host
