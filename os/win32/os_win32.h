// The Win32 side of the operating-system seam (os_layer.h): it defines the calls of
// os_host.h on the Win32 API in os_win32*.cpp, and keeps here what only it needs, the
// table that turns a Windows error code into the numbered error and the name
// conversions. Only the os_win32*.cpp files include this.
#pragma once

#include <string>
#include <string_view>

#include "os/os_host.h"

namespace quelb::host {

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

// A name as the host opens it: a relative one behind the path of the folder handle
// (os_win32_directory.cpp), any other as it is.
std::wstring InFolder(OsHandle folder, std::string_view name);

}  // namespace quelb::host
