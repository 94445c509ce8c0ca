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

void ZeroByteFinding(const LinePlace& place, std::vector<Finding>& findings) {
  const std::uint64_t zeros = place.zeroBytes.value_or(0);
  if (zeros == 0) return;
  findings.push_back({place.first, Severity::Warning,
                      Count(zeros, "zero byte", "zero bytes") + " in this line " +
                          (zeros == 1 ? "is" : "are") + " dropped"});
}

void SkippedLineFinding(const std::string& text, const LinePlace& place,
                        std::vector<Finding>& findings) {
  const bool tab = text.size() > 1 && text[0] == '\t' && IsNumberStart(text[1]);
  if (text.empty() || !(IsNumberStart(text[0]) || tab)) return;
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

void ZeroLengthFinding(const CoordinateFields& fields, std::int64_t line,
                       std::vector<Finding>& findings) {
  const Segment s = OrderedSegment(fields);
  if (s.x1 != s.x2 || s.y1 != s.y2) return;
  findings.push_back({line, Severity::Warning,
                      "this segment has length zero in single precision: both ends are (" +
                          NumberText(s.x1) + ", " + NumberText(s.y1) + ")"});
}

}  // namespace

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
  ZeroByteFinding(place, findings);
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
  if (content.find('\n') == std::string_view::npos &&
      !SpacingFinding(content, fields, line, findings) && !FieldFindings(fields, line, findings)) {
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
