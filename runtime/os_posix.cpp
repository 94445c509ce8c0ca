// The POSIX side's table of the seam, and its process calls.
#include <csignal>
#include <cstdlib>

#include "runtime/os_posix.h"

namespace quelb {
namespace posix {
namespace {

void PrepareProcess() {
  // A closed pipe on standard output must not end the program by a signal, a file
  // size limit must arrive as a failed write, and a background job must not be
  // stopped for writing its report to the terminal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGTTOU, SIG_IGN);
}

bool No87(std::string& value) {
  const char* found = std::getenv("NO87");
  if (found == nullptr) return false;
  value = found;
  return true;
}

[[noreturn]] void Exit(int status) {
  std::exit(status);
}

}  // namespace
}  // namespace posix

namespace {

constexpr OsLayer kPosixOs = {
    .openInput = posix::OpenInput,
    .openOutput = posix::OpenOutput,
    .read = posix::Read,
    .write = posix::Write,
    .seekToEnd = posix::SeekToEnd,
    .truncate = posix::Truncate,
    .close = posix::Close,
    .fullPath = posix::FullPath,
    .inputIsConsole = posix::InputIsConsole,
    .outputIsConsole = posix::OutputIsConsole,
    .consoleWrite = posix::ConsoleWrite,
    .flushKeys = posix::FlushKeys,
    .keysRaw = posix::KeysRaw,
    .keysRestore = posix::KeysRestore,
    .readKeyEvent = posix::ReadKeyEvent,
    .prepareProcess = posix::PrepareProcess,
    .no87 = posix::No87,
    .exit = posix::Exit,
};

}  // namespace

const OsLayer& RealOs() {
  return kPosixOs;
}

}  // namespace quelb
