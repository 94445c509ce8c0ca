// Test tool: quelb itself (MainSequence through RunProgram) with the fault injector
// over the operating-system layer. QUELB_FAULT="FILE:CALL:N:MODE:ERROR" lets N calls
// of CALL (open, read, write, seek, truncate or close) on the file named FILE
// succeed and fails call N + 1 with the numbered run-time error ERROR (decimal):
// MODE "once" fails only that call, "always" that call and every later one. MODE
// "short" makes write call N + 1 store only half of its bytes, "shortalways" that
// call and every later one; "interrupted" interrupts call N + 1 once (ERROR is
// then not used). A failing close still releases its handle, as a host's does.
//
// At the end the tool writes a journal to the file named by QUELB_FAULT_LOG, one
// "name value" line each: fired (whether the fault happened), written (how many
// bytes the system accepted for FILE), cut (whether this run created FILE or cut
// it), changedAfter (writes of FILE, and cuts other than to the end of the accepted
// bytes, that succeeded after an error fault), open (handles never closed) and
// reclosed (close calls on a handle already closed).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "driver/main_sequence.h"
#include "os/os_layer.h"
#include "errors/termination.h"
#include "support/faulty_os.h"

namespace {

using namespace quelb::testing;

std::optional<FaultyOs> faults;

unsigned CallByName(const std::string& name) {
  static const struct {
    const char* name;
    FaultCall call;
  } calls[] = {{"open", FaultOpen},   {"read", FaultRead},         {"write", FaultWrite},
               {"seek", FaultSeek},   {"truncate", FaultTruncate}, {"close", FaultClose}};
  for (const auto& entry : calls) {
    if (name == entry.name) return entry.call;
  }
  return 0;
}

FaultPlan PlanOf(const char* setting) {
  FaultPlan plan;
  char file[64] = "", call[16] = "", mode[16] = "";
  long after = -1;
  unsigned error = 0;
  if (setting == nullptr ||
      std::sscanf(setting, "%63[^:]:%15[^:]:%ld:%15[^:]:%u", file, call, &after, mode, &error) !=
          5) {
    return plan;
  }
  const std::string modeName = mode;
  plan.file = file;
  plan.calls = CallByName(call);
  plan.after = after;
  plan.always = modeName == "always" || modeName == "shortalways";
  plan.kind = modeName.rfind("short", 0) == 0 ? FaultKind::Short
              : modeName == "interrupted"     ? FaultKind::Interrupted
                                              : FaultKind::Error;
  plan.error = static_cast<quelb::ErrorWord>(error);
  return plan;
}

void (*hostExit)(int);

void Exit(int status) {
  if (const char* log = std::getenv("QUELB_FAULT_LOG")) {
    const FaultJournal& journal = faults->journal();
    std::ofstream out(log, std::ios::binary);
    out << "fired " << journal.fired << "\nwritten " << journal.written.size() << "\ncut "
        << journal.cut << "\nchangedAfter " << journal.changedAfter << "\nopen "
        << faults->openHandles() << "\nreclosed " << journal.reclosed << '\n';
  }
  hostExit(status);
}

}  // namespace

int main() {
  faults.emplace(PlanOf(std::getenv("QUELB_FAULT")));
  hostExit = quelb::Os().exit;
  quelb::Os().exit = Exit;
  quelb::RunProgram([](const quelb::JobSettings& settings) {
    static constinit quelb::Run run;
    return quelb::RunJob(run, settings);
  });
}
