// Shared record and helpers of the file channel services (file_channel.h): the
// channel table, byte input, buffered output and closing. Only the channel_*.cpp
// files include this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "channels/file_channel.h"
#include "os/os_layer.h"
#include "errors/run_time_error.h"

namespace quelb::channel {

inline constexpr int kMaxNumber = 255;
inline constexpr std::uint16_t kDefaultBufferSize = 512;
inline constexpr std::uint16_t kDeviceBufferSize = 1;
inline constexpr unsigned char kEndOfFileMark = 0x1A;
inline constexpr unsigned char kCarriageReturn = 0x0D;
inline constexpr unsigned char kLineFeed = 0x0A;
// What ReadByte gives at the end of the data.
inline constexpr int kEndOfData = -1;

struct Channel {
  std::uint8_t number = 0;
  std::uint8_t mode = 0;
  OsHandle handle = kNoHandle;
  FileKind kind = FileKind::Disk;
  bool isDevice = false;  // a character device, or a FIFO or socket written to
  bool truncatePending = false;
  bool mayHaveData = true;
  std::uint16_t bufferSize = kDefaultBufferSize;
  std::uint16_t fill = 0;      // input: valid bytes in the buffer
  std::uint16_t position = 0;  // input: next byte to deliver; output: bytes waiting
  std::uint64_t before = 0;    // input: bytes of the file before the buffer's first
  std::unique_ptr<unsigned char[]> buffer;
  std::string fullName;  // normalised absolute host path, for the same-file check; may be empty
};

// --- Channel table (channel_table.cpp) ---
// The open channel whose number has these low 8 bits, or null.
Channel* FindChannel(int number);
// Takes ownership of a fully set-up record; its number must be free.
void AddChannel(std::unique_ptr<Channel> channel);
// Removes the record from the table (it no longer exists afterwards).
void ReleaseChannel(Channel& channel);
// The open channel with the lowest number, or null.
Channel* FirstOpenChannel();
// CurrentChannel: the selection for the one read or print that follows (0 = none).
void SelectChannel(std::uint8_t number);
// The selected channel, the selection returning to none.
Channel* TakeSelectedChannel();

// --- Naming (channel_name.cpp) ---
// Applies the name rules to a disk file name (52, 64, 68 as they say).
void CheckDiskFileName(std::string_view name);
// The host's full path of the name, for the same-file check; empty when the host
// cannot give it (the check then compares the files themselves).
std::string FullName(std::string_view name);

// --- Input (channel_input.cpp) ---
// The next data byte (0 to 255), or kEndOfData at the physical end or at a 1A mark
// of a disk channel.
int ReadByte(Channel& channel);

// --- Output (channel_output.cpp) ---
// Writes the waiting bytes; the first flush of a disk file (TruncatePending) leaves
// nothing of what the file held before. The buffer is emptied whether or not that
// succeeds; a failure closes the channel before raising.
void FlushChannel(Channel& channel);

// --- Closing (channel_close.cpp) ---
// Closes one channel: flushes output, closes the handle, releases the record. The
// record is released before any failure is raised.
void CloseChannel(Channel& channel);
// Closes the handle (errors ignored) and releases the record: the failure path.
void AbandonChannel(Channel& channel);

// --- Operating-system calls ---
// Makes the call again for as long as a signal interrupts it.
template <typename Call>
OsStatus Repeating(Call&& call) {
  OsStatus status;
  while ((status = call()) == kOsInterrupted) {
  }
  return status;
}
// Raises the error of a failed call. On a character device every refused transfer
// is a device fault, whatever the host said.
[[noreturn]] inline void RaiseOsError(OsStatus status, bool device = false) {
  RaiseRunTimeError(device ? Error::DeviceIoError : status);
}

}  // namespace quelb::channel
