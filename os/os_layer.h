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

// What opening a name for output would meet, as far as the host can tell without
// creating, opening for writing or changing anything (ForeseeOutput below).
enum class OutputTarget : std::uint8_t {
  Unknown,    // the host cannot tell
  NewFile,    // there is no such file: the open creates it
  Disk,       // a regular file
  Directory,  // a folder
  Device,     // a character device: written as a device, a line at a time
  Pipe,       // a named pipe: the open waits until a program opens it for reading
  NoFile,     // a name that is no file to open (a socket)
};

// What keeps the open from succeeding, when the host can see it.
enum class OutputBar : std::uint8_t {
  None,                // nothing the host can see
  IsDirectory,         // the name is a folder
  IsNoFile,            // the name is no file (a socket)
  ReadOnlyFileSystem,  // the file or its folder lies on a file system mounted read-only
  FolderNotWritable,   // no permission to create a file in the folder
  FileNotWritable,     // no permission to write the existing file
  RecordLock,          // another program holds a record lock (fcntl(2)) on the file
  WholeFileLock,       // another program holds a whole-file lock (flock(2)) on the file
  Other,               // the open fails for another reason (open then says which)
};

// How a character device takes what is written to it.
enum class DeviceWrites : std::uint8_t {
  Unknown,   // the host cannot tell (a terminal, a printer, ...)
  Discards,  // takes every byte and keeps none (the null device)
  Refuses,   // fails every write (a device that is always full)
};

struct OutputForecast {
  OutputTarget target = OutputTarget::Unknown;
  OutputBar bar = OutputBar::None;
  // What openOutput would give: its failure by the host's own table where bar says one
  // (kOsDone otherwise).
  OsStatus open = kOsDone;
  DeviceWrites device = DeviceWrites::Unknown;
  // Whether the host could look at other programs' locks on an existing file.
  bool locksSeen = false;
};

// Why a name cannot be opened for reading, as far as the host can tell by looking.
enum class InputBar : std::uint8_t {
  Unknown,              // the host cannot tell (or sees nothing in the way)
  IsDirectory,          // the name is a folder
  IsNoFile,             // the name is no file to read (a socket)
  NotReadable,          // no permission to read the file
  FolderNotSearchable,  // no permission to look into a folder on the way
};

// A user's request to stop a batch: an interrupt (Ctrl-C, SIGINT) or a request to
// terminate (SIGTERM, the console's closing).
enum class StopRequest { None, Interrupt, Terminate };

struct OsLayer {
  // --- Files. Names are the program's own: relative or absolute, with '\' or '/'
  // between components. A relative name is taken in the folder given (kNoHandle: the
  // current directory).
  // Opens an existing file for reading.
  OsStatus (*openInput)(OsHandle folder, std::string_view name, OsFile& file);
  // Opens a file for writing, creating it when it does not exist; an existing file
  // keeps its bytes until it is cut.
  OsStatus (*openOutput)(OsHandle folder, std::string_view name, OsFile& file);
  // Up to count bytes; got is 0 at the end of the data.
  OsStatus (*read)(OsHandle handle, void* buffer, std::size_t count, std::size_t& got);
  // Up to count bytes at the position; written may be less than count.
  OsStatus (*write)(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written);
  // Moves the position to the end of the file.
  OsStatus (*seekToEnd)(OsHandle handle);
  // Cuts the file to length bytes; the position stays where it was.
  OsStatus (*truncate)(OsHandle handle, std::uint64_t length);
  // The file's length in bytes; false when the host cannot tell.
  bool (*fileLength)(OsHandle handle, std::uint64_t& length);
  // The handle is gone afterwards whatever the outcome: never made again.
  OsStatus (*close)(OsHandle handle);
  // The host's full path of the name, in the form in which two names of one file
  // compare equal as strings (the current directory in front, "." and ".."
  // resolved, and case folded where the host ignores it). A host may be unable to
  // give it (a current directory deeper than it can name, say).
  OsStatus (*fullPath)(OsHandle folder, std::string_view name, std::string& full);
  // Whether the name, taken in the folder and with "." and ".." resolved as fullPath
  // resolves them, names the file open on the handle: the same device and inode on
  // POSIX, the same volume and file index on Windows. False when it names no file.
  // Needs no full path.
  bool (*sameFile)(OsHandle folder, std::string_view name, OsHandle handle);
  // A handle on the directory of this name (taken in the current directory), in
  // which files can then be opened by their relative names; closed with close.
  OsStatus (*openFolder)(std::string_view directory, OsHandle& folder);
  // Makes directory the current one, keeping in home what finds the one it leaves
  // (a handle on POSIX, which finds it even after a rename; its name on Windows).
  OsStatus (*enterDirectory)(std::string_view directory, std::string& home);
  // Goes back to the directory that enterDirectory left; best effort, nothing to
  // report at that point.
  void (*leaveDirectory)(const std::string& home);
  // What openOutput of the name would meet, looked at without creating the file,
  // opening it for writing or changing anything; a lock that the look takes to test
  // for another program's is released before it returns.
  void (*foreseeOutput)(OsHandle folder, std::string_view name, OutputForecast& forecast);
  // What keeps openInput of the name from opening it, looked at without opening it.
  InputBar (*explainInput)(OsHandle folder, std::string_view name);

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

  // --- The companions' finished output: written whole where the user named it, as
  // the kind of file the name leads to. Null in the host's own table: a program that
  // writes such output puts the host's calls in with InstallOutputFileCalls. Failures are the errno
  // values of the POSIX side (the Windows side maps its errors to them), so that a message reads
  // the same on every host. Writes bytes to the file named path: a regular file (or a name of
  // nothing yet) is replaced whole through a partial file beside it and a rename
  // (os/partial_file.h), at the end of any chain of symbolic links, the links kept; a name of one
  // of this process's descriptors is written on that descriptor; anything else that exists (a
  // device, a named pipe) is written as it is, never created, cut or replaced. 0, or
  // the failure, after which no partial file is left and a replaced file is as it was.
  int (*writeOutputFile)(const std::string& path, std::string_view bytes);
  // Writes bytes to standard output whole; 0, or the failure.
  int (*writeStandardOutput)(std::string_view bytes);
  // One write of those two: up to count bytes on the host's own handle, giving the
  // bytes stored, or -1 with the failure in error. Every write of theirs goes through
  // it, so that a test can make writes short or failing.
  std::ptrdiff_t (*writeSome)(OsHandle handle, const void* bytes, std::size_t count, int& error);

  // --- Process.
  // Host set-up before the program's first step (signals, error dialogs).
  void (*prepareProcess)();
  // Standard output and standard error pass bytes unchanged (Windows would put a CR
  // before every LF in text mode), for the companion programs.
  void (*binaryStandardStreams)();
  // Whether the environment holds NO87, and its value.
  bool (*no87)(std::string& value);
  // Gives the calling thread a handle table of its own, a copy of the process's as it
  // stands (standard input, output and error included), so that its opens and closes
  // no longer wait on the lock of the table all threads share (on Linux; elsewhere,
  // and in memory, nothing happens). A handle the thread opens afterwards exists for
  // it alone, and one another thread opens afterwards not for it: so only for a
  // thread whose handles no other thread uses, such as quelb-batch's workers; the
  // library never does it to a caller's thread.
  void (*privateHandleTable)();
  // Ends the process; never returns (an attribute cannot say so on a pointer).
  void (*exit)(int status);

  // --- Many drawings in one process (quelb-batch).
  // The cores this process may run on (what taskset or a container allows), at least 1.
  int (*usableCores)();
  // Whether standard error is a terminal where a progress bar can be drawn (on
  // Windows, a console that takes its control sequences, switched on for them).
  bool (*errorIsTerminal)();
  // The handle of standard input, for read (which gives kOsInterrupted when a stop
  // request came during the wait).
  OsHandle (*standardInput)();
  // The user's requests to stop (SIGINT and SIGTERM; Ctrl-C, Ctrl-Break and the
  // console's closing on Windows) are noted instead of ending the process, and held
  // off the calling thread and every thread it starts afterwards.
  void (*holdStopRequests)();
  // The calling thread takes them again: a wait of its ends when one comes.
  void (*receiveStopRequests)();
  // The first request noted since holdStopRequests, or None.
  StopRequest (*stopRequest)();
};

// The table in force. Starts out as the host's own calls.
OsLayer& Os();
// The host's own calls, for tests that restore or wrap them.
const OsLayer& RealOs();
// Puts the host's calls for the companions' finished output (writeOutputFile,
// writeStandardOutput, writeSome) into the table in force (os/os_output_calls.cpp, in
// the quelb_os_output library).
void InstallOutputFileCalls();

// Where one run's files are: the table its calls go through and the folder in which
// its names are taken. A side in memory plugs in per run as a table of its own, whose
// folder handle finds that run's folder and whose file handles find its files.
class OsContext {
 public:
  constexpr OsContext() = default;
  // layer null: the table in force, Os(); folder kNoHandle: the current directory.
  constexpr OsContext(const OsLayer* layer, OsHandle folder)
      : layer_(layer), folder_(Shifted(folder, -kNoHandle)) {}

  const OsLayer& Layer() const { return layer_ != nullptr ? *layer_ : Os(); }
  OsHandle folder() const { return Shifted(folder_, kNoHandle); }

 private:
  static constexpr OsHandle Shifted(OsHandle handle, OsHandle by) {
    return static_cast<OsHandle>(static_cast<std::uintptr_t>(handle) +
                                 static_cast<std::uintptr_t>(by));
  }
  const OsLayer* layer_ = nullptr;
  // The folder's handle less kNoHandle: zero for the current directory, so that a new
  // context is all zeros (and a run in static storage lies in zeroed memory).
  OsHandle folder_ = 0;
};

}  // namespace quelb
