// Number texts as the plot script carries them: a sign position ("-" or a blank),
// then the digits.
#pragma once

#include <cstdint>

#include "text/text_string.h"

namespace quelb {

// " 5", "-7", "-32768".
TextString IntegerToText(std::int16_t value);

// At most 7 significant digits, plain (" .5", " 123.456") or with an exponent
// (" 1.234568E+07", " 1.401298E-45").
TextString SingleToText(float value);

}  // namespace quelb
