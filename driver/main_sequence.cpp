#include "driver/main_sequence.h"

#include "driver/program_steps.h"
#include "driver/read_segment_file.h"
#include "driver/write_plot_script.h"
#include "geometry/segment_table.h"
#include "geometry/split_all.h"
#include "errors/termination.h"

namespace quelb {

void MainSequence() {
  segmentTable.count = 0;
  ReadSegmentFile();
  // Every failure inside the pass reports the pass as a whole.
  SetProgramStep(Step::SplitAll);
  SplitAll(segmentTable);
  WritePlotScript();
  SetProgramStep(Step::EndProgram);
  EndProgram();
}

}  // namespace quelb
