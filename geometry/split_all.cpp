#include "geometry/split_all.h"

#include "geometry/segment_table.h"

namespace quelb {

void SplitAll() {}

}  // namespace quelb
