// The folders named on standard input: one a line, or each ended by a NUL byte.
#pragma once

#include <string>

namespace quelb::batch {

class FolderReader {
 public:
  explicit FolderReader(char separator) : separator_(separator) {}
  enum class Got { Folder, End, Interrupted };
  // The next folder name (empty names are passed over). Interrupted when a signal
  // stopped the wait for input: the caller looks at why and calls again.
  Got Next(std::string& folder);
  // Whether Next has a name or the end at hand, without reading more input (which
  // may wait, on a pipe, until the writer writes).
  bool Ready() const;

 private:
  bool Fill();  // false at the end of the input
  char separator_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool end_ = false;
  bool interrupted_ = false;
};

}  // namespace quelb::batch
