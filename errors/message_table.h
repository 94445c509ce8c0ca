// The program's message texts, looked up by error word.
#pragma once

#include <string_view>

#include "errors/run_time_error.h"

namespace quelb {

struct MessageRecord {
  unsigned char number;
  unsigned char messageClass;
  std::string_view text;
};

// Message classes (high byte of an error word).
namespace MessageClass {
inline constexpr unsigned char Numbered = 0x10;  // raised as class 0
inline constexpr unsigned char Pieces = 0x80;
inline constexpr unsigned char Fatal = 0x90;
inline constexpr unsigned char NoLineNumber = 0x94;
inline constexpr unsigned char Startup = 0x98;
inline constexpr unsigned char ProcessStart = 0x9A;
}  // namespace MessageClass

// Class 0 is looked up as class 0x10; the first record with that class and number
// wins, and a word without a record gets "Unprintable error" (class 0x10, 0xFF).
std::string_view ErrorMessageText(ErrorWord word);

}  // namespace quelb
