/*
 * Foretells how the writing of TEMP.TXT would end, without writing it. ForeseeWriting asks the
 * host layer about the target and gives back either an error with its cause or, when nothing bars
 * the writing, the assumption that success rests on. The assumption quotes the output's size,
 * which PlotScriptLength works out from the pieces by converting their numbers to text.
 */
#include "check/write_forecast.h"

#include "driver/program_steps.h"
#include "number_text/number_to_text.h"

namespace quelb::check {
namespace {

constexpr int kRecords = 20;

// Why the open fails, as the user meets it.
std::string BarCause(const OutputForecast& forecast) {
  // Every target but NewFile counts as existing, Unknown too; the answer only chooses between the
  // two read-only texts.
  const bool exists = forecast.target != OutputTarget::NewFile;
  switch (forecast.bar) {
    case OutputBar::IsDirectory:
      return "TEMP.TXT, the file quelb writes in the drawing's folder, is a folder";
    case OutputBar::IsNoFile:
      return "TEMP.TXT, the file quelb writes in the drawing's folder, is a socket, not a file";
    case OutputBar::ReadOnlyFileSystem:
      return exists ? "TEMP.TXT lies on a file system mounted read-only, where nothing can be "
                      "written"
                    : "the drawing's folder lies on a file system mounted read-only, where "
                      "quelb cannot create TEMP.TXT";
    case OutputBar::FolderNotWritable:
      return "there is no permission to create files in the drawing's folder, where quelb "
             "creates TEMP.TXT";
    case OutputBar::FileNotWritable:
      return "there is no permission to write TEMP.TXT";
    case OutputBar::RecordLock:
      return "another program holds a lock on TEMP.TXT (a record lock, such as fcntl or "
             "LockFileEx takes); quelb does not wait for it";
    case OutputBar::WholeFileLock:
      return "another program holds a lock on TEMP.TXT (a whole-file lock, as flock takes); "
             "quelb does not wait for it";
    case OutputBar::None:
    case OutputBar::Other:
      break;
  }
  // With no bar that can be put into words, the error stands with an empty cause.
  return "";
}

std::string Bytes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// What an ending without a report takes for granted.
std::string Assumption(const OutputForecast& forecast, std::uint64_t length) {
  const std::string bytes = Bytes(length);
  std::string text;
  switch (forecast.target) {
    case OutputTarget::NewFile:
    case OutputTarget::Disk:
      text = "assuming the disk has room for the " + bytes + " of TEMP.TXT";
      // A lock the host could see comes as a bar with its own cause, so its absence is assumed
      // only when locks could not be seen.
      if (!forecast.locksSeen) text += " and no other program holds it locked";
      return text;
    case OutputTarget::Device:
      // A device that refuses bytes does not get this far: ForeseeWriting returns an error for it
      // first.
      if (forecast.device == DeviceWrites::Discards) {
        return "TEMP.TXT is a device that keeps nothing: the " + bytes + " are lost";
      }
      return "assuming the device TEMP.TXT takes the " + bytes +
             " that quelb writes to it a line at a time";
    case OutputTarget::Pipe:
      return "assuming a program reads the pipe TEMP.TXT: quelb waits until one opens it, "
             "then writes the " +
             bytes + " into it";
    case OutputTarget::Directory:
    case OutputTarget::NoFile:
    case OutputTarget::Unknown:
      break;
  }
  return "assuming TEMP.TXT can be written (" + bytes + "): this host cannot tell beforehand";
}

}  // namespace

// Counts the bytes without building the file. There are always 20 records: with 3 pieces, records
// 4 to 20 are measured from a default segment, and with 25 the last five are left out.
std::uint64_t PlotScriptLength(const std::vector<Segment>& pieces) {
  constexpr std::uint64_t kLineEnd = 2;
  // 2 + 2 + 3 + 2 makes 9 bytes before the first record.
  std::uint64_t length = 2 + kLineEnd + 3 + kLineEnd;  // "hd" and "lc2"
  for (int k = 1; k <= kRecords; ++k) {
    // k % 6 runs from 1 to 5, is 0 at k = 6, and ends at 2 for k = 20.
    length += 2 + IntegerToText(static_cast<std::int16_t>(k % 6)).view().size() + kLineEnd;
    const auto index = static_cast<std::size_t>(k - 1);
    const Segment s = index < pieces.size() ? pieces[index] : Segment{};
    // The four texts are counted with nothing between them; their lengths can differ with the
    // values, so each value is converted.
    for (const float value : {s.x1, s.y1, s.x2, s.y2}) length += SingleToText(value).view().size();
    length += kLineEnd;
  }
  return length;
}

WritingForecast ForeseeWriting(const OsContext& where, const std::vector<Segment>& pieces) {
  OutputForecast forecast;
  where.Layer().foreseeOutput(where.folder(), "TEMP.TXT", forecast);
  WritingForecast writing;
  const ErrorContext context{quelb::Phase::WriteOutput};
  if (forecast.open != kOsDone) {
    writing.error = RunTimeError(forecast.open, Step::WriteOpen, context);
    writing.cause = BarCause(forecast);
    return writing;
  }
  // A device is written a line at a time, and any write it fails is a device error:
  // the first is the header's.
  if (forecast.target == OutputTarget::Device && forecast.device == DeviceWrites::Refuses) {
    writing.error = RunTimeError(Error::DeviceIoError, Step::WritePrintHeader, context);
    writing.cause =
        "TEMP.TXT is a device that takes no bytes (as /dev/full); quelb writes a device a "
        "line at a time, and its first line fails";
    return writing;
  }
  // Reached only without an error, so a forecast carries either an error or an assumption, never
  // both.
  writing.assumption = Assumption(forecast, PlotScriptLength(pieces));
  return writing;
}

}  // namespace quelb::check
