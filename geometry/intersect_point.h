// The crossing point of the lines through the two segments of the working pair.
#pragma once

namespace quelb {

// Stores the crossing of the lines through workPair.a and workPair.b in crossX and
// crossY, rounded to single precision. Equal slopes end the program with run-time
// error 11 (or 6 when the intercepts are equal too), and a crossing beyond the single
// range with error 6. The two segments must not both be vertical.
void IntersectPoint();

}  // namespace quelb
