// One run of the program in one value: everything a run changes, from its first step
// to its end. The reading phase fills its segment table, the splitting pass cuts the
// table with the run's pair filter, the writing phase prints the table; the channels
// are the run's own, opened in the run's folder through the run's seam table; the
// program step, what the run is doing and the string space account are its context,
// which its entry puts in force on its thread (runs/run_context.h). Nothing of a run
// lies outside it, so two runs can share a process, one after the other or on two
// threads at once.
//
// About 80 KB, mostly the table (60 KB) and the filter (20 KB): never on a small stack.
// All its members are zeros until a run writes them, and it is constant-initialised, so
// an instance in static storage lies in the zeroed memory a process starts with, and a
// run touches only the pages it needs (a drawing near the capacity about 20 of them;
// each page's first touch is a page fault that the first pass of a process pays).
#pragma once

#include "channels/channel_table.h"
#include "geometry/pair_filter.h"
#include "geometry/segment_table.h"
#include "runs/run_context.h"

namespace quelb {

struct Run {
  constexpr Run() = default;
  explicit Run(OsContext where) : channels(where) {}

  // Readies a run that a job has used for a next job in where. The job's end closed
  // every channel, and the next job clears the table and loads the filter itself; what
  // is left is where the files are and the context.
  void Renew(OsContext where) {
    channels.os = where;
    channels.selected = 0;
    context = RunContext{};
  }

  RunContext context;
  ChannelTable channels;
  SegmentTable table;
  PairFilter filter;
};

}  // namespace quelb
