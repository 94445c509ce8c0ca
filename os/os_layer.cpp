#include "os/os_layer.h"

#include "os/os_host.h"

namespace quelb {
namespace {

constexpr OsLayer kHostOs = {
    .openInput = host::OpenInput,
    .openOutput = host::OpenOutput,
    .read = host::Read,
    .write = host::Write,
    .seekToEnd = host::SeekToEnd,
    .truncate = host::Truncate,
    .fileLength = host::FileLength,
    .close = host::Close,
    .fullPath = host::FullPath,
    .sameFile = host::SameFile,
    .openFolder = host::OpenFolder,
    .enterDirectory = host::EnterDirectory,
    .leaveDirectory = host::LeaveDirectory,
    .foreseeOutput = host::ForeseeOutput,
    .explainInput = host::ExplainInput,
    .inputIsConsole = host::InputIsConsole,
    .outputIsConsole = host::OutputIsConsole,
    .consoleWrite = host::ConsoleWrite,
    .flushKeys = host::FlushKeys,
    .keysRaw = host::KeysRaw,
    .keysRestore = host::KeysRestore,
    .readKeyEvent = host::ReadKeyEvent,
    // The companions' output: put in by the programs that write such output.
    .writeOutputFile = nullptr,
    .writeStandardOutput = nullptr,
    .writeSome = nullptr,
    .prepareProcess = host::PrepareProcess,
    .binaryStandardStreams = host::BinaryStandardStreams,
    .no87 = host::No87,
    .privateHandleTable = host::PrivateHandleTable,
    .exit = host::Exit,
    .usableCores = host::UsableCores,
    .errorIsTerminal = host::ErrorIsTerminal,
    .standardInput = host::StandardInput,
    .holdStopRequests = host::HoldStopRequests,
    .receiveStopRequests = host::ReceiveStopRequests,
    .stopRequest = host::CurrentStopRequest,
};

}  // namespace

const OsLayer& RealOs() {
  return kHostOs;
}

OsLayer& Os() {
  // A copy of the host's table, made at the first call (which may come before main,
  // from a static initialiser: the host's table is constant-initialised).
  static OsLayer current = RealOs();
  return current;
}

}  // namespace quelb
