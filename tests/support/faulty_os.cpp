/*
 * Puts a table of static calls over the operating-system layer, so that each file call first
 * passes the plan's countdown and then either fails here or goes on to the saved table below.
 * Opening decides which handles are targets, and later calls look their handle up in that set.
 * Writes and cuts that the layer below accepted go into the journal, which a test reads after the
 * run. The static calls find their state through one installed instance, so the object must
 * outlive the code that makes file calls through it.
 */
#include "support/faulty_os.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quelb::testing {
namespace {

FaultyOs* installed = nullptr;

// The error_code overload gives false instead of throwing when the name cannot be looked up.
bool Exists(std::string_view name) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(std::string(name)), error);
}

}  // namespace

std::string_view LastComponent(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool NamesFile(std::string_view name, const std::string& file) {
  return LastComponent(name) == file;
}

// Calls off target or of an unplanned kind return before the counter moves, so they never use up
// the countdown.
bool FaultyOs::Fails(FaultCall call, bool onTarget) {
  if (!onTarget || (plan_.calls & call) == 0 || plan_.after < 0) return false;
  // The repetition of an interrupted call goes through uncounted; otherwise "always" would
  // interrupt it again without end.
  if (repeatDue_) {
    repeatDue_ = false;
    return false;
  }
  // With after = 2, indexes 0 and 1 pass and index 2 fails; index 3 and later fail only with
  // always.
  const long index = counted_++;
  if (index < plan_.after || (index > plan_.after && !plan_.always)) return false;
  journal_.fired = true;
  return true;
}

struct FaultyOs::Calls {
  static FaultyOs& Os() { return *installed; }

  // The failure of a failing call, and the journal's note of an error fault.
  static OsStatus Failure() {
    FaultyOs& os = Os();
    if (os.plan_.kind == FaultKind::Interrupted) {
      os.repeatDue_ = true;
      return kOsInterrupted;
    }
    os.errorFired_ = true;
    return os.plan_.error;
  }

  static OsStatus Open(bool input, OsHandle folder, std::string_view name, OsFile& file) {
    FaultyOs& os = Os();
    const bool target = os.plan_.file.empty() || NamesFile(name, os.plan_.file);
    if (os.Fails(FaultOpen, target)) return Failure();
    // This must be asked before the open, which may itself create the file.
    const bool existed = input || Exists(name);
    const OsStatus status =
        input ? os.below_.openInput(folder, name, file) : os.below_.openOutput(folder, name, file);
    if (status != kOsDone) return status;
    os.open_.insert(file.handle);
    // The layer below may hand out a closed handle's number again; its next close is then a first
    // close, not a repeated one.
    os.closed_.erase(file.handle);
    if (target) {
      os.targets_.insert(file.handle);
      if (!existed) os.journal_.cut = true;
    }
    return status;
  }
  static OsStatus OpenInput(OsHandle folder, std::string_view name, OsFile& file) {
    return Open(true, folder, name, file);
  }
  static OsStatus OpenOutput(OsHandle folder, std::string_view name, OsFile& file) {
    return Open(false, folder, name, file);
  }

  static OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got) {
    FaultyOs& os = Os();
    if (os.Fails(FaultRead, os.IsTarget(handle))) return Failure();
    if (os.plan_.maxRead > 0 && count > os.plan_.maxRead) count = os.plan_.maxRead;
    return os.below_.read(handle, buffer, count, got);
  }

  static OsStatus Write(OsHandle handle, const void* bytes, std::size_t count,
                        std::size_t& written) {
    FaultyOs& os = Os();
    const bool target = os.IsTarget(handle);
    // The cap comes before the fault, so a short write halves the capped count: 100 bytes with
    // maxChunk 10 become 10, then 5.
    if (os.plan_.maxChunk > 0 && count > os.plan_.maxChunk) count = os.plan_.maxChunk;
    if (os.Fails(FaultWrite, target)) {
      const FaultKind kind = os.plan_.kind;
      if (kind == FaultKind::Nothing) {
        written = 0;
        return kOsDone;
      }
      // ShortThenError takes this path once; shortDone_ then sends each later failing write to
      // Failure.
      const bool shortNow = kind == FaultKind::Short || (kind == FaultKind::ShortThenError &&
                                                         !os.errorFired_ && !os.shortDone_);
      if (!shortNow) return Failure();
      os.shortDone_ = true;
      count /= 2;
    }
    const OsStatus status = os.below_.write(handle, bytes, count, written);
    // Only the count reported by the layer below is recorded, which may be less than was asked
    // for.
    if (target && status == kOsDone && written > 0) {
      os.journal_.written.append(static_cast<const char*>(bytes), written);
      if (os.errorFired_) ++os.journal_.changedAfter;
    }
    return status;
  }

  static OsStatus SeekToEnd(OsHandle handle) {
    FaultyOs& os = Os();
    if (os.Fails(FaultSeek, os.IsTarget(handle))) return Failure();
    return os.below_.seekToEnd(handle);
  }

  static OsStatus Truncate(OsHandle handle, std::uint64_t length) {
    FaultyOs& os = Os();
    const bool target = os.IsTarget(handle);
    if (os.Fails(FaultTruncate, target)) return Failure();
    const OsStatus status = os.below_.truncate(handle, length);
    if (target && status == kOsDone) {
      os.journal_.cut = true;
      // Cutting where the accepted bytes end only takes old bytes from behind them:
      // that is how a failed write is cleaned up, not a change after the fault.
      if (os.errorFired_ && length != os.journal_.written.size()) ++os.journal_.changedAfter;
      // The record only shrinks here: a cut to 3 after 8 accepted bytes keeps the first 3, while a
      // longer length leaves it alone.
      if (length < os.journal_.written.size()) os.journal_.written.resize(length);
    }
    return status;
  }

  // Asking for the length is never a fault: it changes nothing.
  static bool FileLength(OsHandle handle, std::uint64_t& length) {
    return Os().below_.fileLength(handle, length);
  }

  // A failing close still releases the handle, as a host's close does.
  static OsStatus Close(OsHandle handle) {
    FaultyOs& os = Os();
    if (os.closed_.count(handle) != 0) ++os.journal_.reclosed;
    const bool fails = os.Fails(FaultClose, os.IsTarget(handle));
    const OsStatus status = os.below_.close(handle);
    // Only a handle opened through this object moves to closed_, whatever status the layer below
    // gave.
    if (os.open_.erase(handle) != 0) os.closed_.insert(handle);
    os.targets_.erase(handle);
    // An interrupted close reports the real status, since the handle is already released and a
    // repetition would count as a second close.
    if (fails && os.plan_.kind != FaultKind::Interrupted) return Failure();
    return status;
  }

  static OsStatus FullPath(OsHandle folder, std::string_view name, std::string& full) {
    FaultyOs& os = Os();
    const bool target = os.plan_.file.empty() || NamesFile(name, os.plan_.file);
    if (os.Fails(FaultFullPath, target)) return Failure();
    return os.below_.fullPath(folder, name, full);
  }

  // Comparing two files is never a fault: it changes nothing.
  static bool SameFile(OsHandle folder, std::string_view name, OsHandle handle) {
    return Os().below_.sameFile(folder, name, handle);
  }
};

// below_ copies the table before PutFileCalls overwrites it; copied later, the calls would forward
// to themselves.
FaultyOs::FaultyOs(const FaultPlan& plan) : below_(quelb::Os()) {
  if (installed != nullptr) throw std::logic_error("one FaultyOs at a time");
  installed = this;
  Arm(plan);
  PutFileCalls<Calls>(quelb::Os());
}

FaultyOs::~FaultyOs() {
  quelb::Os() = below_;
  installed = nullptr;
}

// Target handles keep the choice made when they were opened, even if the new plan names another
// file.
void FaultyOs::Arm(const FaultPlan& plan) {
  plan_ = plan;
  journal_ = {};
  counted_ = 0;
  errorFired_ = false;
  shortDone_ = false;
  repeatDue_ = false;
}

}  // namespace quelb::testing
