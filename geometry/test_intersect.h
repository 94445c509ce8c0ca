// The cheap filter run before any crossing point is computed.
#pragma once

namespace quelb {

// Sets workPair.hit to 1 when segments a and b of the working pair may meet, else 0.
// Nothing else is written.
void TestIntersect();

}  // namespace quelb
