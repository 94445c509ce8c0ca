#include "batch/folder_reader.h"

#include "os/os_layer.h"

namespace quelb::batch {

bool FolderReader::Fill() {
  buffer_.erase(0, start_);
  start_ = 0;
  char chunk[65536];
  std::size_t got = 0;
  const OsStatus status = Os().read(Os().standardInput(), chunk, sizeof chunk, got);
  if (status == kOsInterrupted) {
    interrupted_ = true;
    return true;
  }
  if (status != kOsDone || got == 0) return false;  // the end, or input that cannot be read
  buffer_.append(chunk, got);
  return true;
}

bool FolderReader::Ready() const {
  return end_ || buffer_.find(separator_, start_) != std::string::npos;
}

FolderReader::Got FolderReader::Next(std::string& folder) {
  for (;;) {
    const std::size_t end = buffer_.find(separator_, start_);
    if (end != std::string::npos) {
      folder.assign(buffer_, start_, end - start_);
      start_ = end + 1;
      // A list written on Windows ends its lines in CR LF: the CR is no part of the
      // name (a name that ends in one comes with -0).
      if (separator_ == '\n' && !folder.empty() && folder.back() == '\r') folder.pop_back();
      if (!folder.empty()) return Got::Folder;
      continue;
    }
    if (end_) {
      // The last name needs no separator after it.
      folder.assign(buffer_, start_, std::string::npos);
      start_ = buffer_.size();
      return folder.empty() ? Got::End : Got::Folder;
    }
    if (!Fill()) end_ = true;
    if (interrupted_) {
      interrupted_ = false;
      return Got::Interrupted;
    }
  }
}

}  // namespace quelb::batch
