#include "check/line_findings.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "coordinate_lines/coordinate_line.h"
#include "number_text/number_to_text.h"
#include "number_text/text_to_number.h"

namespace quelb::check {
namespace {

constexpr unsigned char kEndOfFileMark = 0x1A;

std::string Count(std::uint64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Lines(std::int64_t first, std::int64_t last) {
  return first == last ? "line " + std::to_string(first)
                       : "lines " + std::to_string(first) + " to " + std::to_string(last);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127 || c == '"' || c == '\\') {
      static const char kHex[] = "0123456789ABCDEF";
      quoted +=
          c == '\t' ? std::string("\\t") : std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsNumberStart(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::vector<std::string_view> SpacedNumbers(std::string_view content);

// Line feeds without carriage returns: quelb keeps them in the line, so the lines
// after them are joined onto this one.
void LineFeedFinding(const std::string& text, const LinePlace& place,
                     std::vector<Finding>& findings) {
  if (text.find('\n') == std::string::npos) return;
  // The lines after each line feed that begin with a blank would have been
  // coordinate lines of their own.
  std::size_t lost = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == ' ') ++lost;
  }
  const std::int64_t first = place.first;
  const std::int64_t last = place.last;
  const std::int64_t feeds = std::count(text.begin(), text.end(), '\n');
  std::string message =
      feeds == 1 ? "this line ends in a line feed without a carriage return"
                 : Lines(first, first + feeds - 1) + " end in line feeds without carriage returns";
  message += " (as in a file saved with LF line ends): ";
  if (first == last) {
    message += "quelb keeps the line feed as part of the line";
  } else {
    message += "quelb reads " + Lines(first, last) + " as one line";
    message += text[0] == ' ' ? ", a coordinate line" : " and skips it";
    if (lost > 0) {
      message += ", losing the " + Count(lost, "coordinate line", "coordinate lines") +
                 (text[0] == ' ' ? " after the first" : " among them");
    }
  }
  findings.push_back({first, Severity::Warning, message});
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A dropped zero byte between two digits joins them into one number: in a coordinate
// line, the field it stood in (fields are cut at the first three blanks after the
// first byte) and what that field reads as.
std::string JoinedDigits(const std::string& text, std::size_t at, bool only) {
  std::string message = only ? ": it stood" : "; the one";
  message += std::string(" between the digits ") + text[at - 1] + " and " + text[at] +
             (only ? ", which join" : " joins them") + " into one number";
  if (text[0] != ' ') return message;
  const auto blanks = std::count(text.begin() + 1, text.begin() + static_cast<long>(at), ' ');
  const int field = static_cast<int>(std::min<long>(blanks, 3));
  try {
    const CoordinateFields fields = CutCoordinateLine(TextString(text));
    message += " (field " + std::to_string(field + 1) + " reads as " +
               NumberText(fields.value[field]) + ")";
  } catch (const RunTimeError& error) {
    if (error.word() == Error::OutOfMemory) throw std::bad_alloc();
  }
  return message;
}

void ZeroByteFinding(const std::string& text, const LinePlace& place,
                     std::vector<Finding>& findings) {
  const std::uint64_t zeros = place.zeroBytes.value_or(0);
  if (zeros == 0) return;
  std::string message = Count(zeros, "zero byte", "zero bytes") + " in this line " +
                        (zeros == 1 ? "is" : "are") + " dropped";
  for (const std::size_t at : place.zeroAt) {
    if (at > 0 && at < text.size() && IsDigit(text[at - 1]) && IsDigit(text[at])) {
      message += JoinedDigits(text, at, zeros == 1);
      break;
    }
  }
  findings.push_back({place.first, Severity::Warning, message});
}

// Whether text, from its first byte (a blank) to its end, reads as four numbers
// spaced by single blanks, each read whole.
bool FourPlainNumbers(std::string_view text) {
  const std::vector<std::string_view> numbers = SpacedNumbers(text);
  if (numbers.size() != 4 || text.find_first_of("\t,") != std::string_view::npos) return false;
  return std::all_of(numbers.begin(), numbers.end(), [](std::string_view number) {
    return number.find_first_of("0123456789") != std::string_view::npos &&
           NumberTextLength(TextString(number)) == number.size();
  });
}

// A line that would be a coordinate line but for the bytes before its first blank:
// a byte-order mark that an editor put at the start of the file, or any other.
bool PrefixFinding(const std::string& text, const LinePlace& place,
                   std::vector<Finding>& findings) {
  const std::string_view line = std::string_view(text).substr(0, text.find('\n'));
  const std::size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string_view::npos) return false;
  std::string_view rest = line.substr(blank);
  while (rest.size() > 1 && rest.back() == ' ') rest.remove_suffix(1);
  if (!FourPlainNumbers(rest)) return false;
  const std::string_view prefix = line.substr(0, blank);
  std::string what =
      (prefix.size() == 1 ? "the byte " : "the " + Count(prefix.size(), "byte", "bytes") + " ") +
      Quoted(prefix);
  if (prefix == "\xEF\xBB\xBF") {
    what += " (a UTF-8 byte-order mark, which some editors write at the start of a file)";
  }
  findings.push_back({place.first, Severity::Warning,
                      "this line is skipped: before its first blank it has " + what +
                          ", and only a line that begins with a blank is a coordinate line"});
  return true;
}

void SkippedLineFinding(const std::string& text, const LinePlace& place,
                        std::vector<Finding>& findings) {
  const bool tab = text.size() > 1 && text[0] == '\t' && IsNumberStart(text[1]);
  if (text.empty() || text[0] == ' ') return;
  if (!(IsNumberStart(text[0]) || tab)) {
    PrefixFinding(text, place, findings);
    return;
  }
  const std::string start = tab ? "a tab" : Quoted(text.substr(0, 1));
  findings.push_back({place.first, Severity::Warning,
                      "this line is skipped: it begins with " + start +
                          ", and only a line that begins with a blank is a coordinate line"});
}

std::string FourNumbers(const CoordinateFields& fields) {
  return NumberText(fields.value[0]) + ", " + NumberText(fields.value[1]) + ", " +
         NumberText(fields.value[2]) + " and " + NumberText(fields.value[3]);
}

// The numbers of a coordinate line as its spacing suggests them: the line after its
// first byte, cut at every run of blanks, tabs and commas.
std::vector<std::string_view> SpacedNumbers(std::string_view content) {
  std::vector<std::string_view> numbers;
  for (std::size_t at = 1; at < content.size();) {
    const std::size_t end = std::min(content.find_first_of(" \t,", at), content.size());
    if (end > at) numbers.push_back(content.substr(at, end - at));
    at = end + 1;
  }
  return numbers;
}

// Whether the line respaced by single blanks (four numbers) gives the same values:
// then the spacing changes nothing (a tab after the last number, say).
bool ReadsAsSpaced(const std::string& regular, const CoordinateFields& fields) {
  if (SpacedNumbers(regular).size() != 4) return false;
  try {
    const CoordinateFields spaced = CutCoordinateLine(TextString(regular));
    return std::equal(std::begin(spaced.value), std::end(spaced.value), std::begin(fields.value));
  } catch (const RunTimeError& error) {
    if (error.word() == Error::OutOfMemory) throw std::bad_alloc();
    return false;
  }
}

// The fields are cut at the first three blanks after the first byte; a line whose
// numbers are spaced otherwise is read otherwise than it looks.
bool SpacingFinding(std::string_view content, const CoordinateFields& fields, std::int64_t line,
                    std::vector<Finding>& findings) {
  std::string regular;
  for (const auto number : SpacedNumbers(content)) regular.append(" ").append(number);
  if (content == regular) return false;
  std::vector<std::string> reasons;
  if (content.find("  ") != std::string_view::npos) reasons.push_back("two blanks in a row");
  if (content.find('\t') != std::string_view::npos) reasons.push_back("a tab");
  if (content.find(',') != std::string_view::npos) reasons.push_back("a comma");
  if (reasons.empty()) return false;
  if (ReadsAsSpaced(regular, fields)) return false;
  std::string why = reasons[0];
  for (std::size_t i = 1; i < reasons.size(); ++i) {
    why += i + 1 == reasons.size() ? " and " : ", ";
    why += reasons[i];
  }
  findings.push_back({line, Severity::Warning,
                      "the fields are cut at single blanks only, and this line has " + why +
                          ": the four numbers read are " + FourNumbers(fields)});
  return true;
}

// What a number's form makes of it that a reader may not expect; empty when nothing.
std::string TraitMessage(const std::string& reads, const NumberTextTraits& traits) {
  if (traits.radixWrapped && traits.radixBits == 16) {
    return reads +
           ": a &H or &O number below &H10000 is taken as 16 bits, so &H8000 to &HFFFF "
           "(&O100000 to &O177777) read as -32768 to -1, while &H10000 to &H7FFFFFFF keep "
           "their value";
  }
  if (traits.radixWrapped) {
    return reads +
           ": a &H or &O number from &H80000000 on is taken as 32 bits and reads as "
           "negative";
  }
  if (traits.exponentWithoutDigits) {
    return reads + ": its exponent letter has no digits after it, which counts as exponent 0";
  }
  return "";
}

// A field without a number, and text after a number, both read without a word.
// Gives true when the fourth field had a finding.
bool FieldFindings(const CoordinateFields& fields, std::int64_t line,
                   std::vector<Finding>& findings) {
  bool fourth = false;
  for (int k = 0; k < 4; ++k) {
    const std::string_view field = fields.text[k].view();
    const std::string_view shown = TrimBlanks(field);
    const std::string name = "field " + std::to_string(k + 1);
    std::string message;
    if (fields.value[k] == 0 && shown.find_first_of("0123456789") == std::string_view::npos) {
      message = shown.empty() ? name + " is empty and reads as 0"
                              : name + " " + Quoted(shown) + " holds no number and reads as 0";
    } else if (const std::string_view rest =
                   TrimBlanks(field.substr(NumberTextLength(fields.text[k])));
               !rest.empty()) {
      message = "in " + name + " " + Quoted(shown) + " the text " + Quoted(rest) +
                " after the number is ignored: it reads as " + NumberText(fields.value[k]);
    } else {
      message =
          TraitMessage(name + " " + Quoted(shown) + " reads as " + NumberText(fields.value[k]),
                       NumberTraits(fields.text[k]));
    }
    if (message.empty()) continue;
    findings.push_back({line, Severity::Warning, message});
    fourth = k == 3;
  }
  return fourth;
}

// More numbers than four, spaced by single blanks: the fourth field runs to the end
// of the line and its digits join into one number.
void ExtraNumbersFinding(std::string_view content, const CoordinateFields& fields,
                         std::int64_t line, std::vector<Finding>& findings) {
  const std::size_t count = SpacedNumbers(content).size();
  if (count <= 4) return;
  findings.push_back({line, Severity::Warning,
                      "this line holds " + std::to_string(count) +
                          " numbers: everything after the third blank is the fourth field, " +
                          Quoted(TrimBlanks(fields.text[3].view())) + ", read as " +
                          NumberText(fields.value[3])});
}

std::string SegmentText(const Segment& s) {
  std::string text(1, '(');
  text.append(NumberText(s.x1)).append(", ").append(NumberText(s.y1)).append(") to (");
  return text.append(NumberText(s.x2)).append(", ").append(NumberText(s.y2)).append(")");
}

// A coordinate line joined with the lines after it by line feeds is cut at its first
// three blanks all the same: the fourth field runs on to the end of the joined line,
// the number reading passing over the line feeds and blanks in it.
void JoinedLineFinding(const CoordinateFields& fields, std::int64_t line,
                       std::vector<Finding>& findings) {
  std::string message = "read as one line, this coordinate line gives the segment from " +
                        SegmentText(OrderedSegment(fields));
  if (fields.text[3].view().find('\n') != std::string_view::npos) {
    message +=
        ": its fourth field runs on across the line feeds to the end of the joined line, "
        "and its digits join into " +
        NumberText(fields.value[3]);
  }
  findings.push_back({line, Severity::Warning, message});
}

void ZeroLengthFinding(const CoordinateFields& fields, std::int64_t line,
                       std::vector<Finding>& findings) {
  const Segment s = OrderedSegment(fields);
  if (s.x1 != s.x2 || s.y1 != s.y2) return;
  findings.push_back({line, Severity::Warning,
                      "this segment has length zero in single precision: both ends are (" +
                          NumberText(s.x1) + ", " + NumberText(s.y1) + ")"});
}

}  // namespace

std::string SeparatorsOf(const std::string& text) {
  const bool tabs = text.find('\t') != std::string::npos;
  const bool commas = text.find(',') != std::string::npos;
  if (tabs && commas) return "tabs and commas";
  return tabs ? "tabs" : commas ? "commas" : "";
}

void ScanJoinedLine(ByteScan& bytes, FailurePlace& failure) {
  const std::uint64_t start = bytes.Position();
  const std::int64_t first = bytes.Line();
  bool feeds = false;
  // The line ends at a carriage return; the data at an end-of-file mark.
  for (int byte = bytes.Peek(); byte >= 0 && byte != '\r' && byte != kEndOfFileMark;
       byte = bytes.Peek()) {
    feeds = feeds || byte == '\n';
    bytes.AdvanceTo(bytes.Position() + 1);
  }
  if (!feeds) return;
  failure.joinedFirst = first;
  failure.joinedLast = bytes.LineBefore();
  failure.joinedLength = bytes.Position() - start;
}

std::int64_t FileView::LineOfEntry(int entry) const {
  if (entry > run_.coordinateLines || entry < 1) return 0;
  const auto index = static_cast<std::size_t>(entry - 1);
  return index < entryLines_.size() ? entryLines_[index] : 0;
}

std::string NumberText(float value) {
  std::string text(SingleToText(value).view());
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

void AddLineFindings(const std::string& text, const LinePlace& place,
                     std::vector<Finding>& findings) {
  LineFeedFinding(text, place, findings);
  ZeroByteFinding(text, place, findings);
  SkippedLineFinding(text, place, findings);
}

void AddCoordinateFindings(const std::string& text, const LinePlace& place,
                           std::vector<Finding>& findings) {
  if (text.empty() || text[0] != ' ') return;
  const std::int64_t line = place.first;
  CoordinateFields fields;
  try {
    fields = CutCoordinateLine(TextString(text));
  } catch (const RunTimeError& error) {
    // Memory that runs out is the check's own failure, not this line's.
    if (error.word() == Error::OutOfMemory) throw std::bad_alloc();
    return;  // the line that failed is the error finding's
  }
  // Trailing blanks change nothing; a line joined by line feeds has its own finding.
  std::string_view content(text);
  while (content.size() > 1 && content.back() == ' ') content.remove_suffix(1);
  if (content.find('\n') != std::string_view::npos) {
    JoinedLineFinding(fields, line, findings);
  } else if (!SpacingFinding(content, fields, line, findings) &&
             !FieldFindings(fields, line, findings)) {
    ExtraNumbersFinding(content, fields, line, findings);
  }
  ZeroLengthFinding(fields, line, findings);
}

// The bytes after the mark are counted as the scan passes them: how many, the editor
// lines they span, and how many of those lines begin with a blank (the first byte
// after the mark begins one for the count, as the mark itself ends no line).
void AddEndMarkFinding(const FileView& file, ByteScan* bytes, std::vector<Finding>& findings) {
  if (bytes == nullptr) return;
  const std::uint64_t mark = file.run().endPosition;
  bytes->AdvanceTo(mark);
  if (bytes->Position() != mark || bytes->Peek() != kEndOfFileMark) return;
  const std::int64_t markLine = bytes->Line();
  bytes->AdvanceTo(mark + 1);
  const int firstAfter = bytes->Peek();
  if (firstAfter < 0) return;
  const std::int64_t firstLine = bytes->Line();
  const std::uint64_t blankLines = bytes->BlankLines();
  bytes->AdvanceTo(UINT64_MAX);
  const std::uint64_t after = bytes->Position() - mark - 1;
  const std::uint64_t coordinates = (firstAfter == ' ' ? 1 : 0) + bytes->BlankLines() - blankLines;
  std::string message = "end-of-file mark (byte 1A): quelb ignores the " +
                        Count(after, "byte", "bytes") + " after it (" +
                        Lines(firstLine, bytes->LineBefore()) + ")";
  if (coordinates > 0) {
    message += ", among them " + Count(coordinates, "coordinate line", "coordinate lines");
  }
  findings.push_back({markLine, Severity::Warning, message});
}

}  // namespace quelb::check
