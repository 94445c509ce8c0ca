// One reading of a plot script for everything quelb-svg does with it. The run time's
// channels open a file by its name each time it is read, and quelb-svg reads an
// input up to three times (for its writer's form, to draw it, to cut and check it);
// a pipe or a terminal gives its bytes only once, and a file may change in between.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/os_layer.h"

namespace quelb::svg {

// While it stands (one at a time), the first opening of an input through the
// operating-system seam goes to the layer below, which reads the file to its end at
// once and closes it; that opening and every later one of the same name get the
// same outcome and the same bytes, to the same read failure if the reading ended in
// one, from memory. Other calls, and other names, pass through.
class SingleReading {
 public:
  SingleReading();
  ~SingleReading();
  SingleReading(const SingleReading&) = delete;
  SingleReading& operator=(const SingleReading&) = delete;

  // The file's whole bytes, when they were read to the end and quelb reads them by
  // a file's line rules (a regular file or a pipe, not a terminal or another
  // device): what quelb-check's findings look at.
  std::optional<std::string> Bytes() const;

  struct Calls;  // the seam's calls, on the standing instance

 private:
  // The one opening and reading of the input, done at its first opening.
  OsStatus ReadOnce(std::string_view name);

  OsLayer below_;
  bool opened_ = false;      // the first opening has been made
  std::string name_;         // the name it was made with
  OsStatus openStatus_ = 0;  // its outcome
  FileKind kind_ = FileKind::Disk;
  std::string bytes_;
  OsStatus readStatus_ = 0;        // how the reading ended after the bytes
  std::vector<std::size_t> next_;  // each handle's next byte (kClosed once closed)
};

}  // namespace quelb::svg
