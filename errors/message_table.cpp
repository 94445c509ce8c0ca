/*
 * Turns an error word into its message text by searching one constant table, in which class and
 * number together are the key. The high byte of the word chooses the class and the low byte the
 * number; a word without a class is taken as a numbered error. Each lookup gives a text, since a
 * pair with no record falls back to a general one. The search changes no state, so calls need no
 * order among themselves.
 */
#include "errors/message_table.h"

#include <array>

namespace quelb {
namespace {

using namespace std::string_view_literals;
namespace C = MessageClass;

// Numbers 3, 4, 19, 20, 50 and 56 and fatal condition 6 belong to statement kinds that
// this program does not contain; they keep a record so that the table is complete.
constexpr std::array records = {
    MessageRecord{2, C::Numbered, "Syntax error"sv},
    MessageRecord{3, C::Numbered, "Unsupported statement"sv},
    MessageRecord{4, C::Numbered, "Unsupported statement"sv},
    MessageRecord{5, C::Numbered, "Illegal function call"sv},
    MessageRecord{6, C::Numbered, "Overflow"sv},
    MessageRecord{7, C::Numbered, "Out of memory"sv},
    MessageRecord{9, C::Numbered, "Subscript out of range"sv},
    MessageRecord{10, C::Numbered, "Duplicate definition"sv},
    MessageRecord{11, C::Numbered, "Division by zero"sv},
    MessageRecord{13, C::Numbered, "Type mismatch"sv},
    MessageRecord{14, C::Numbered, "Out of string space"sv},
    MessageRecord{16, C::Numbered, "String formula too complex"sv},
    MessageRecord{19, C::Numbered, "Unsupported statement"sv},
    MessageRecord{20, C::Numbered, "Unsupported statement"sv},
    MessageRecord{24, C::Numbered, "Device timeout"sv},
    MessageRecord{25, C::Numbered, "Device fault"sv},
    MessageRecord{27, C::Numbered, "Out of paper"sv},
    MessageRecord{40, C::Numbered, "Variable required"sv},
    MessageRecord{50, C::Numbered, "Unsupported statement"sv},
    MessageRecord{51, C::Numbered, "Internal error"sv},
    MessageRecord{52, C::Numbered, "Bad file name or number"sv},
    MessageRecord{53, C::Numbered, "File not found"sv},
    MessageRecord{54, C::Numbered, "Bad file mode"sv},
    MessageRecord{55, C::Numbered, "File already open"sv},
    MessageRecord{56, C::Numbered, "Unsupported statement"sv},
    MessageRecord{57, C::Numbered, "Device I/O error"sv},
    MessageRecord{58, C::Numbered, "File already exists"sv},
    MessageRecord{59, C::Numbered, "Bad record length"sv},
    MessageRecord{61, C::Numbered, "Disk full"sv},
    MessageRecord{62, C::Numbered, "Input past end of file"sv},
    MessageRecord{63, C::Numbered, "Bad record number"sv},
    MessageRecord{64, C::Numbered, "Bad file name"sv},
    MessageRecord{67, C::Numbered, "Too many files"sv},
    MessageRecord{68, C::Numbered, "Device unavailable"sv},
    MessageRecord{69, C::Numbered, "Communication-buffer overflow"sv},
    MessageRecord{70, C::Numbered, "Permission denied"sv},
    MessageRecord{71, C::Numbered, "Disk not ready"sv},
    MessageRecord{72, C::Numbered, "Disk-media error"sv},
    MessageRecord{73, C::Numbered, "Feature unavailable"sv},
    MessageRecord{74, C::Numbered, "Rename across disks"sv},
    MessageRecord{75, C::Numbered, "Path/File access error"sv},
    MessageRecord{76, C::Numbered, "Path not found"sv},
    MessageRecord{80, C::Numbered, "Feature removed"sv},
    MessageRecord{0xFF, C::Numbered, "Unprintable error"sv},

    MessageRecord{0, C::Pieces, "Redo from start"sv},
    MessageRecord{1, C::Pieces, "Bytes free"sv},
    MessageRecord{6, C::Pieces, "Random-number seed (-32768 to 32767)"sv},
    MessageRecord{7, C::Pieces, "Hit any key to return to system"sv},
    MessageRecord{8, C::Pieces, " in "sv},
    MessageRecord{9, C::Pieces, " of "sv},
    MessageRecord{10, C::Pieces, "line "sv},
    MessageRecord{11, C::Pieces, "module "sv},
    MessageRecord{12, C::Pieces, " at address "sv},
    MessageRecord{13, C::Pieces, "*Break*"sv},

    MessageRecord{0, C::Fatal, "String space corrupt"sv},
    MessageRecord{6, C::Fatal, "Unsupported statement"sv},
    MessageRecord{7, C::Fatal, "Out of stack space"sv},

    MessageRecord{0, C::NoLineNumber, "No line number in "sv},

    MessageRecord{1, C::Startup, "Error during run-time initialization"sv},
    MessageRecord{2, C::Startup, "Out of memory"sv},
    MessageRecord{3, C::Startup, "DOS memory-arena error"sv},
    MessageRecord{4, C::Startup, "Far heap corrupt"sv},

    MessageRecord{0, C::ProcessStart, "R6000\r\n- stack overflow\r\n"sv},
    MessageRecord{2, C::ProcessStart, "R6002\r\n- floating point not loaded\r\n"sv},
    MessageRecord{3, C::ProcessStart, "R6003\r\n- integer divide by 0\r\n"sv},
    MessageRecord{4, C::ProcessStart, "R6004\r\n- DOS 2.10 or later required"sv},
    MessageRecord{8, C::ProcessStart, "R6008\r\n- not enough space for arguments\r\n"sv},
    MessageRecord{9, C::ProcessStart, "R6009\r\n- not enough space for environment\r\n"sv},
    MessageRecord{12, C::ProcessStart, "R6012\r\n- illegal near pointer use\r\n"sv},
    MessageRecord{13, C::ProcessStart, "R6013\r\n- illegal far pointer use\r\n"sv},
    MessageRecord{14, C::ProcessStart, "R6014\r\n- control-BREAK encountered\r\n"sv},
    MessageRecord{15, C::ProcessStart, "R6015\r\n- unexpected interrupt\r\n"sv},
    MessageRecord{0xFF, C::ProcessStart, "\r\nrun-time error "sv},
};

}  // namespace

// The view returned points at a string literal, so it stays valid for the whole program and the
// caller frees nothing. The text comes back exactly as stored, line ends included: the R6000 text
// brings its own CR LF pairs while "File not found" has none, so a caller that adds line ends must
// know which class it asked for.
std::string_view ErrorMessageText(ErrorWord word) {
  unsigned char messageClass = static_cast<unsigned char>(word >> 8);
  // A bare number such as 53 (0x0035) has class 0 and is looked up as a numbered error, which
  // gives "File not found". Zero is therefore taken: a class whose constant were 0 could not be
  // reached through this function.
  if (messageClass == 0) messageClass = C::Numbered;
  // Number 0 is an ordinary key in several classes ("Redo from start" among the pieces, for one),
  // so it cannot be used to mean that no number was given.
  const auto number = static_cast<unsigned char>(word & 0xFF);
  // The first match wins, so a second record with the same class and number would never be found;
  // apart from that the order of the records does not matter.
  for (const MessageRecord& record : records) {
    // The number alone is ambiguous: 7 is "Out of memory" as a numbered error, the key prompt
    // among the pieces and "Out of stack space" as a fatal condition.
    if (record.messageClass == messageClass && record.number == number) return record.text;
  }
  // Word 8, for example, ends here, because no numbered record has that number. The text equals
  // that of numbered record 0xFF, so a change of wording has to be made in both places to keep
  // them alike.
  return "Unprintable error"sv;
}

}  // namespace quelb
