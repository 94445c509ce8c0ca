// The one seam between the program and the host operating system. Every file,
// console, environment and process call goes through this table of functions, so
// that a test can put a fault injector or an in-memory system in its place.
//
// The table speaks only the program's own terms: names as the program gives them,
// opaque handles, and failures already turned into the numbered run-time error of
// the situation, by the host side's own table. The host side that fills it is
// chosen when the program is built (the folder os/posix/ or os/win32/); nothing above
// this header knows which one it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"

namespace quelb {

// A host file handle (a descriptor, or a Windows handle), opaque above the seam.
using OsHandle = std::intptr_t;
inline constexpr OsHandle kNoHandle = -1;

// What an opened name is; the channel's buffering and line rules depend on it.
enum class FileKind : std::uint8_t {
  Disk,    // a regular file: the position can be moved and the file cut
  Device,  // a character device (a terminal, the null device)
  Stream,  // a pipe or socket: bytes in order, no position, no cutting
};

struct OsFile {
  OsHandle handle = kNoHandle;
  FileKind kind = FileKind::Disk;
};

// The outcome of one call: 0 when it was done, kOsInterrupted when a signal stopped
// it before it did anything (the caller makes it again), else the numbered run-time
// error that the failing situation gives.
using OsStatus = ErrorWord;
inline constexpr OsStatus kOsDone = 0;
inline constexpr OsStatus kOsInterrupted = 0xFFFF;  // class FF: no error has it

struct OsLayer {
  // --- Files. Names are the program's own: relative or absolute, with '\' or '/'
  // between components.
  // Opens an existing file for reading.
  OsStatus (*openInput)(std::string_view name, OsFile& file);
  // Opens a file for writing, creating it when it does not exist; an existing file
  // keeps its bytes until it is cut.
  OsStatus (*openOutput)(std::string_view name, OsFile& file);
  // Up to count bytes; got is 0 at the end of the data.
  OsStatus (*read)(OsHandle handle, void* buffer, std::size_t count, std::size_t& got);
  // Up to count bytes at the position; written may be less than count.
  OsStatus (*write)(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written);
  // Moves the position to the end of the file.
  OsStatus (*seekToEnd)(OsHandle handle);
  // Cuts the file to length bytes; the position may move there.
  OsStatus (*truncate)(OsHandle handle, std::uint64_t length);
  // The file's length in bytes; false when the host cannot tell.
  bool (*fileLength)(OsHandle handle, std::uint64_t& length);
  // The handle is gone afterwards whatever the outcome: never made again.
  OsStatus (*close)(OsHandle handle);
  // The host's full path of the name, in the form in which two names of one file
  // compare equal as strings (the current directory in front, "." and ".."
  // resolved, and case folded where the host ignores it). A host may be unable to
  // give it (a current directory deeper than it can name, say).
  OsStatus (*fullPath)(std::string_view name, std::string& full);
  // Whether the name, with "." and ".." resolved as fullPath resolves them, names the
  // file open on the handle: the same device and inode on POSIX, the same volume and
  // file index on Windows. False when it names no file. Needs no full path.
  bool (*sameFile)(std::string_view name, OsHandle handle);
  // Makes directory the current one, keeping in home what finds the one it leaves
  // (a handle on POSIX, which finds it even after a rename; its name on Windows).
  OsStatus (*enterDirectory)(std::string_view directory, std::string& home);
  // Goes back to the directory that enterDirectory left; best effort, nothing to
  // report at that point.
  void (*leaveDirectory)(const std::string& home);

  // --- Console: standard input and standard output.
  // Whether standard input is a console from which this process can read a key.
  bool (*inputIsConsole)();
  // Whether standard output is the console.
  bool (*outputIsConsole)();
  // Writes to standard output at once, unbuffered; written may be less than count.
  OsStatus (*consoleWrite)(const void* bytes, std::size_t count, std::size_t& written);
  // The key wait's steps: discard typed keys; switch line input and echo off (and
  // the interrupt keys, so that they are keys too), true when switched; restore
  // what keysRaw switched; wait for the next keyboard event and take it, keyDown
  // telling whether it is a key pressed (false when no event can come any more).
  void (*flushKeys)();
  bool (*keysRaw)();
  void (*keysRestore)();
  bool (*readKeyEvent)(bool& keyDown);

  // --- Process.
  // Host set-up before the program's first step (signals, error dialogs).
  void (*prepareProcess)();
  // Standard output and standard error pass bytes unchanged (Windows would put a CR
  // before every LF in text mode), for the companion programs.
  void (*binaryStandardStreams)();
  // Whether the environment holds NO87, and its value.
  bool (*no87)(std::string& value);
  // Ends the process; never returns (an attribute cannot say so on a pointer).
  void (*exit)(int status);
};

// The table in force. Starts out as the host's own calls.
OsLayer& Os();
// The host's own calls, for tests that restore or wrap them.
const OsLayer& RealOs();

}  // namespace quelb
