// Sequential file channels: numbered files (1 to 255) with 512-byte buffers.
#pragma once

#include <cstdint>
#include <span>

#include "channels/channel_table.h"
#include "errors/run_time_error.h"
#include "text/text_string.h"

namespace quelb {

// Low byte of the mode word of OpenFile.
enum FileMode : std::uint16_t {
  ModeInput = 1,
  ModeOutput = 2,
  ModeRandom = 4,
  ModeAppend = 8,
  ModeBinary = 32,
};

// The lowest number from 1 upward that no open channel uses.
std::int16_t NextFreeFileNumber(const ChannelTable& channels);

// Opens name on channel number; recordLength -1 takes the default buffer size.
void OpenFile(ChannelTable& channels, const TextString& name, std::int16_t number,
              std::int16_t recordLength, std::uint16_t modeWord);

// -1 when no further byte can be read from the input channel, 0 otherwise.
std::int16_t AtEndOfFile(ChannelTable& channels, std::int16_t number);

// Where the next byte that the input channel delivers stands in its file, counted
// from 0: after an end-of-file mark the mark's own position, at the physical end the
// file's length. The program never asks; tools use it to say where a line came from.
std::uint64_t InputPosition(const ChannelTable& channels, std::int16_t number);

// The line, as an editor numbers lines, on which the next byte that the input channel
// delivers stands: 1 plus the line ends it has read (a line feed, a carriage return
// and line feed, or a carriage return alone). The program reports it with an error.
int InputLine(const ChannelTable& channels, std::int16_t number);

// Chooses the channel of the one ReadLine that follows.
void SelectInputChannel(ChannelTable& channels, std::int16_t number);

// Reads one line from the selected channel into target.
void ReadLine(ChannelTable& channels, TextString& target);

// Chooses the channel of the one PrintLine that follows.
void SelectOutputChannel(ChannelTable& channels, std::int16_t number);

// Writes text and CR LF to the selected channel.
void PrintLine(ChannelTable& channels, const TextString& text);

// Closes the channels of these numbers (an empty list closes every channel); numbers
// that name no open channel are skipped.
void CloseFiles(ChannelTable& channels, std::span<const std::int16_t> numbers);

// Closes every open channel in turn, flushing output channels. A channel whose
// closing fails is released before its run-time error is raised, so calling this
// again closes the rest.
void CloseAllFiles(ChannelTable& channels);

// Closes every open channel, carrying on past failures: after a channel fails to
// close, the rest are still closed. Each failure's error goes to onFailure when one
// is given.
// onFailure is called with context.
void CloseEveryChannel(ChannelTable& channels,
                       void (*onFailure)(const RunTimeError&, void*) = nullptr,
                       void* context = nullptr);

}  // namespace quelb
