// What the splitting pass does with the two segments of the working pair.
#pragma once

namespace quelb {

// Runs TestIntersect and, for a pair that may cross away from a shared endpoint,
// IntersectPoint; stores the decision in workPair.kind. For Apart and SharedEnd the
// crossing point is left as it was.
void ClassifyPair();

}  // namespace quelb
