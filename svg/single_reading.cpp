#include "svg/single_reading.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quelb::svg {
namespace {

SingleReading* standing = nullptr;

// The handles given out from memory: far below every handle a host gives (file
// descriptors and Windows handles are never negative, and no host call returns
// these), one for each opening made while the reading stands.
constexpr OsHandle kFirstHandle = std::numeric_limits<OsHandle>::min();
constexpr std::size_t kClosed = std::numeric_limits<std::size_t>::max();

}  // namespace

struct SingleReading::Calls {
  static SingleReading& Self() { return *standing; }

  // The position of one of this reading's handles, or null for any other handle.
  static std::size_t* Next(OsHandle handle) {
    std::vector<std::size_t>& next = Self().next_;
    if (handle < kFirstHandle || handle >= kFirstHandle + static_cast<OsHandle>(next.size())) {
      return nullptr;
    }
    std::size_t& at = next[static_cast<std::size_t>(handle - kFirstHandle)];
    return at == kClosed ? nullptr : &at;
  }

  static OsStatus OpenInput(std::string_view name, OsFile& file) {
    SingleReading& self = Self();
    if (self.opened_ && name != self.name_) return self.below_.openInput(name, file);
    if (!self.opened_) {
      const OsStatus status = self.ReadOnce(name);
      if (!self.opened_) return status;  // interrupted before it did anything
    }
    if (self.openStatus_ != kOsDone) return self.openStatus_;
    file = {kFirstHandle + static_cast<OsHandle>(self.next_.size()), self.kind_};
    self.next_.push_back(0);
    return kOsDone;
  }

  static OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got) {
    std::size_t* next = Next(handle);
    if (next == nullptr) return Self().below_.read(handle, buffer, count, got);
    const std::string& bytes = Self().bytes_;
    // At the end: the end of the data, or the failure the reading ended in.
    got = std::min(count, bytes.size() - *next);
    if (got == 0) return Self().readStatus_;
    std::memcpy(buffer, bytes.data() + *next, got);
    *next += got;
    return kOsDone;
  }

  // Input from memory is never written, moved or cut.
  static OsStatus Write(OsHandle handle, const void* bytes, std::size_t count,
                        std::size_t& written) {
    if (Next(handle) != nullptr) return Error::BadFileMode;
    return Self().below_.write(handle, bytes, count, written);
  }
  static OsStatus SeekToEnd(OsHandle handle) {
    if (Next(handle) != nullptr) return Error::BadFileMode;
    return Self().below_.seekToEnd(handle);
  }
  static OsStatus Truncate(OsHandle handle, std::uint64_t length) {
    if (Next(handle) != nullptr) return Error::BadFileMode;
    return Self().below_.truncate(handle, length);
  }

  // A regular file's length, as the host tells it of regular files only.
  static bool FileLength(OsHandle handle, std::uint64_t& length) {
    if (Next(handle) == nullptr) return Self().below_.fileLength(handle, length);
    if (Self().kind_ != FileKind::Disk) return false;
    length = Self().bytes_.size();
    return true;
  }

  static OsStatus Close(OsHandle handle) {
    std::size_t* next = Next(handle);
    if (next == nullptr) return Self().below_.close(handle);
    *next = kClosed;
    return kOsDone;
  }
};

SingleReading::SingleReading() : below_(Os()) {
  standing = this;
  OsLayer& os = Os();
  os.openInput = Calls::OpenInput;
  os.read = Calls::Read;
  os.write = Calls::Write;
  os.seekToEnd = Calls::SeekToEnd;
  os.truncate = Calls::Truncate;
  os.fileLength = Calls::FileLength;
  os.close = Calls::Close;
}

SingleReading::~SingleReading() {
  Os() = below_;
  standing = nullptr;
}

std::optional<std::string> SingleReading::Bytes() const {
  if (!opened_ || openStatus_ != kOsDone || readStatus_ != kOsDone) return std::nullopt;
  if (kind_ == FileKind::Device) return std::nullopt;
  return bytes_;
}

OsStatus SingleReading::ReadOnce(std::string_view name) {
  OsFile file;
  const OsStatus status = below_.openInput(name, file);
  if (status == kOsInterrupted) return status;
  opened_ = true;
  name_ = std::string(name);
  openStatus_ = status;
  if (status != kOsDone) return status;
  kind_ = file.kind;
  try {
    char chunk[1 << 16];
    for (;;) {
      std::size_t got = 0;
      const OsStatus read = below_.read(file.handle, chunk, sizeof chunk, got);
      if (read == kOsInterrupted) continue;
      if (read != kOsDone) {
        readStatus_ = read;
        break;
      }
      if (got == 0) break;
      bytes_.append(chunk, got);
    }
  } catch (...) {
    below_.close(file.handle);
    throw;
  }
  // Nothing was written, so nothing can be lost at the close: its outcome is not
  // the reading's.
  below_.close(file.handle);
  return kOsDone;
}

}  // namespace quelb::svg
