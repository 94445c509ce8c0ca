#include "driver/read_segment_file.h"

namespace quelb {

void ReadSegmentFile() {}

}  // namespace quelb
