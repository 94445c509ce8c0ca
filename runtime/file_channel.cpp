/*
 * Answers the file-channel calls without touching a file: the operations do nothing and the
 * queries return constants.
 */
#include "runtime/file_channel.h"

namespace quelb {

// Placeholders until the channel layer lands.
std::int16_t NextFreeFileNumber() {
  return 1;
}
void OpenFile(const TextString&, std::int16_t, std::int16_t, std::uint16_t) {}
std::int16_t AtEndOfFile(std::int16_t) {
  return -1;
}
void SelectInputChannel(std::int16_t) {}
// The non-const string is left unchanged, so the caller keeps its old contents.
void ReadLine(const TextString&, TextString&, std::uint16_t, std::uint16_t) {}
void SelectOutputChannel(std::int16_t) {}
void PrintLine(const TextString&) {}
void CloseFiles(std::span<const std::int16_t>) {}
void CloseAllFiles() {}

}  // namespace quelb
