// The one fault injector of the operating-system seam, for the tests, the
// quelb_with_faults tool and the fuzz targets. It sits over the layer in force (the
// host's own calls, or the fuzz targets' system in memory), lets every call through
// to it, and fails calls as its plan says: a countdown lets N counted calls through
// and fails call N + 1, once or from then on. It also keeps a journal of what the
// layer below accepted, for the checks after a run.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "os/os_layer.h"

namespace quelb::testing {

// The file calls a plan counts, as a set of flags.
enum FaultCall : unsigned {
  FaultOpen = 1u << 0,  // openInput and openOutput
  FaultRead = 1u << 1,
  FaultWrite = 1u << 2,
  FaultSeek = 1u << 3,
  FaultTruncate = 1u << 4,
  FaultClose = 1u << 5,
  FaultFullPath = 1u << 6,
};

enum class FaultKind {
  Error,  // the call fails with the plan's error and does nothing
  // The call is interrupted before it does anything; its repetition goes through
  // (so "always" interrupts every counted call once).
  Interrupted,
  Short,           // a write stores half its bytes and reports them
  ShortThenError,  // the first failing write is Short, every later failing call an Error
  Nothing,         // a write stores nothing and reports no error
};

struct FaultPlan {
  std::string file;        // the last component of the names it hits; empty: every file
  unsigned calls = 0;      // the FaultCall flags of the counted calls
  long after = -1;         // counted calls let through before the fault; -1: no fault
  bool always = false;     // every counted call after the first fault fails too
  FaultKind kind = FaultKind::Error;
  OsStatus error = 0;      // the numbered error of a failing call
  std::size_t maxChunk = 0;  // when > 0, no write stores more than this many bytes
  std::size_t maxRead = 0;   // when > 0, no read gives more than this many bytes
};

// What the layer below did for the plan's file (every file when the plan names none).
struct FaultJournal {
  bool fired = false;     // a fault happened
  std::string written;    // the file's bytes as this run's writes and cuts made them
  bool cut = false;       // this run created the file or cut it: the old file is not whole
  long changedAfter = 0;  // writes, and cuts other than to the accepted bytes' end, that
                          // succeeded after an error fault
  long reclosed = 0;      // close calls on a handle that was already closed
};

// Installs itself over the layer in force for its lifetime (one at a time), and puts
// that layer back when it goes.
class FaultyOs {
 public:
  explicit FaultyOs(const FaultPlan& plan = {});
  ~FaultyOs();
  FaultyOs(const FaultyOs&) = delete;
  FaultyOs& operator=(const FaultyOs&) = delete;

  // A new plan and an empty journal; the handles stay as they are.
  void Arm(const FaultPlan& plan);
  const FaultJournal& journal() const { return journal_; }
  // Handles opened through it and not yet closed.
  int openHandles() const { return static_cast<int>(open_.size()); }

  struct Calls;  // the seam's calls, on the installed instance

 private:
  // Counts a call of that kind on a target; true when it is to fail.
  bool Fails(FaultCall call, bool onTarget);
  bool IsTarget(OsHandle handle) const { return targets_.count(handle) != 0; }

  OsLayer below_;
  FaultPlan plan_;
  FaultJournal journal_;
  long counted_ = 0;
  bool errorFired_ = false;
  bool shortDone_ = false;  // ShortThenError made its short write
  bool repeatDue_ = false;  // an interrupted call is being made again
  std::set<OsHandle> open_, targets_, closed_;
};

// The last component of the name: what follows its last '/' or '\'.
std::string_view LastComponent(std::string_view name);
// Whether the last component of the name is file.
bool NamesFile(std::string_view name, const std::string& file);

// Points the file calls of the table at Calls' static functions of the same names.
// The injector and the fuzz targets' system in memory each put theirs in so.
template <typename Calls>
void PutFileCalls(OsLayer& os) {
  os.openInput = Calls::OpenInput;
  os.openOutput = Calls::OpenOutput;
  os.read = Calls::Read;
  os.write = Calls::Write;
  os.seekToEnd = Calls::SeekToEnd;
  os.truncate = Calls::Truncate;
  os.fileLength = Calls::FileLength;
  os.close = Calls::Close;
  os.fullPath = Calls::FullPath;
  os.sameFile = Calls::SameFile;
}

}  // namespace quelb::testing
