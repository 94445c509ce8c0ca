// One run of the job, as the library's entry points ask for it: in a folder exactly
// as quelb runs there, or on bytes in memory; and quelb-check's findings on bytes.
// Results come back as values; nothing is printed, no key is awaited, and the
// process's state (current folder, arithmetic, numeric unit, signal mask) is as it
// was afterwards.
//
// Every caller of the C API goes through these three functions and nothing else, so
// how a run keeps its state is their business alone. Today the run's state is the
// product's one segment table, channel table and arithmetic choice, so the runs are
// serialised under one process-wide lock; any number of threads may call at once.
#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/segment.h"

namespace quelb::api {

enum class JobArithmetic {
  Environment,  // as quelb decides: software when NO87 is set (its value never printed)
  Hardware,     // the numeric unit (the software arithmetic where the host has none)
  Software,
};

struct JobOutcome {
  int status = 0;  // 0, or 255 after a report
  // The bytes of TEMP.TXT that a run in memory left; nothing when it wrote none
  // (and always nothing for a run in a folder, whose TEMP.TXT is on disk).
  std::optional<std::string> output;
  std::string report;  // the console bytes quelb prints, CR LF and all; empty on success
  bool cut = false;    // the splitting pass completed, and pieces holds its table
  std::vector<Segment> pieces;  // every entry after the cut, in table order
};

// quelb in folder (the current one when empty): reads VKT_TEMP.TXT there, writes
// TEMP.TXT there under its lock, the same bytes, report and status. A folder that
// cannot be entered fails as opening the drawing there would (76 "Path not found",
// 75 "Path/File access error"). Enters the folder for the time of the run: a
// relative folder is taken from the current folder at the call.
JobOutcome RunFolderJob(std::string_view folder, JobArithmetic arithmetic);

// quelb on input as the bytes of VKT_TEMP.TXT, with no TEMP.TXT before it; its
// TEMP.TXT is kept in memory.
JobOutcome RunMemoryJob(std::string_view input, JobArithmetic arithmetic);

struct CheckFinding {
  std::int64_t line = 0;  // as editors count lines; 0 for the drawing as a whole
  bool error = false;
  std::string text;
};

struct CheckOutcome {
  std::vector<CheckFinding> findings;
  std::string report;  // what quelb-check prints: the finding lines and the summary
  int status = 0;      // quelb-check's: 0, 1 for warnings only, 255
};

// quelb-check on input as the bytes of a drawing named name (the name only shows in
// the report's finding lines).
CheckOutcome RunCheckJob(std::string_view input, std::string_view name, JobArithmetic arithmetic);

}  // namespace quelb::api
