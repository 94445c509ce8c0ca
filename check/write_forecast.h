// What quelb's writing phase will meet once the cut is done: TEMP.TXT opened in the
// run's folder (created, or emptied at its first write) and its 42 lines written.
// Foreseen through the seam's look at the name, which creates, opens for writing and
// changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/run_time_error.h"
#include "geometry/segment.h"
#include "os/os_layer.h"

namespace quelb::check {

struct WritingForecast {
  // The failure quelb will report, with what it meets in plain words.
  std::optional<RunTimeError> error;
  std::string cause;
  // Where quelb is foreseen to end normally: what that takes for granted that cannot
  // be known beforehand (room on the disk, a device that takes the lines, ...).
  std::string assumption;
};

// The forecast for TEMP.TXT in the folder of where, written from the pieces of the cut.
WritingForecast ForeseeWriting(const OsContext& where, const std::vector<Segment>& pieces);

// The length of TEMP.TXT as quelb writes it from the pieces: "hd", 20 colour and
// coordinate lines, "lc2", each with CR LF.
std::uint64_t PlotScriptLength(const std::vector<Segment>& pieces);

}  // namespace quelb::check
