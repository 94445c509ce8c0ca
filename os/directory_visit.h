// Entering the directory of a file for the time of one reading.
#pragma once

#include <string>
#include <string_view>

namespace quelb {

// Enters directory (nothing for an empty one) and returns to where it was when the
// object goes, so that a file is opened by its own name and the channels' name
// rules apply to that name only, never to the directories on the way. Raises 76
// "Path not found" when the directory cannot be entered, 75 "Path/File access
// error" when entering it is refused.
class DirectoryVisit {
 public:
  explicit DirectoryVisit(std::string_view directory);
  ~DirectoryVisit();
  DirectoryVisit(const DirectoryVisit&) = delete;
  DirectoryVisit& operator=(const DirectoryVisit&) = delete;

 private:
  bool entered_ = false;
  std::string home_;  // what finds the directory left, in the host side's own form
};

}  // namespace quelb
