// File channels on real files in a fresh directory: the bytes read and written, the
// numbering, the name and opening rules, and character devices.
#include "channels/file_channel.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <random>
#include <thread>

#include "support/channel_fixture.h"
#include "support/faulty_os.h"
#include "text/string_space.h"

namespace quelb {
namespace {

using namespace std::string_literals;
using testing::ChannelTest;
using testing::Close;
using testing::Channels;
using testing::ErrorOf;
using testing::Open;
using testing::ReadAllLines;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using testing::WriteLines;
using Lines = std::vector<std::string>;

TEST_F(ChannelTest, LinesDeliveredFromDisk) {
  const std::string x511(511, 'x');
  const struct {
    std::string bytes;
    Lines lines;
  } rows[] = {
      {"ab\r\ncd\r\n", {"ab", "cd"}},
      {"ab\r\r\n", {"ab", ""}},
      {"ab\ncd\r", {"ab\ncd"}},        // a lone LF does not end a line
      {"ab\n\rcd\r\n", {"ab\n\rcd"}},  // the byte after LFs is stored, CR too
      {"ab\n\n\rx\r", {"ab\n\n\rx"}},  // ... after several LFs as well
      {"ab\n\0c\r"s, {"ab\n\0c"s}},    // ... and a zero byte
      {"ab\r\0cd\r"s, {"ab", "cd"}},   // zero after CR: un-read, then dropped
      {"a\0b\0\r\n"s, {"ab"}},         // zero bytes dropped
      {"ab\x1A"
       "cd\r\n",
       {"ab"}},  // the mark ends the data
      {"\x1A"
       "cd\r\n",
       {}},  // ... also as the first byte
      {"ab\r\n\x1A\r\n", {"ab"}},
      {"", {}},
      {"last", {"last"}},  // no terminator: read whole
      {"ab\n", {"ab\n"}},
      {"\r", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\tb\x01\x7F\xFF\r\n", {"a\tb\x01\x7F\xFF"}},
      {x511 + "\r\ny", {x511, "y"}},  // the LF of CR LF in the next buffer
      {x511 + "\r\x1A", {x511}},      // the mark is the first byte of a refill
      {std::string(300, 'q') + "\r\n", {std::string(300, 'q')}},  // 255 + 45
      {std::string(1300, 'w'), {std::string(1300, 'w')}},
  };
  for (const auto& row : rows) {
    WriteFileBytes(Path("IN.TXT"), row.bytes);
    EXPECT_EQ(ReadAllLines("IN.TXT"), row.lines) << ::testing::PrintToString(row.bytes);
  }
}

// The bytes that end or change a line are looked for several at a time: each of them
// must act wherever it stands among ordinary bytes, and no ordinary byte may be taken
// for one. The ordinary bytes here differ from a special byte in a single bit.
TEST_F(ChannelTest, SpecialBytesActWhereverTheyStandInARun) {
  const std::string ordinary = "\x01\x0C\x0E\x0B\x1B\x18\x3A\x8D\x8A\x9A\x80\xFF\x2A\x09\x12\x1E"s;
  const std::string filler = ordinary + ordinary;  // 32 bytes: four words and more
  for (std::size_t at = 0; at < 24; ++at) {
    const std::string before = filler.substr(0, at), after = filler.substr(at, 8);
    const struct {
      char special;
      Lines lines;
    } rows[] = {
        {'\0', {before + after, "z"}},                 // dropped
        {'\r', {before, after, "z"}},                  // ends the line
        {'\n', {before + "\n" + after, "z"}},          // stays, with the next byte
        {'\x1A', at == 0 ? Lines{} : Lines{before}},   // ends the data
    };
    for (const auto& row : rows) {
      const std::string bytes = before + row.special + after + "\r\nz\r\n";
      WriteFileBytes(Path("IN.TXT"), bytes);
      EXPECT_EQ(ReadAllLines("IN.TXT"), row.lines) << ::testing::PrintToString(bytes);
    }
  }
}

// Every line read, with the line and the position the channel then stands at and the
// string space in use; last the error that ended the reading (0 at the end) and the
// same three at that moment. Read with the string space cut to capacity.
Lines ReadingRecord(const std::string& name, std::size_t capacity) {
  const std::int16_t number = Open(name, ModeInput);
  const auto where = [number] {
    return " @" + std::to_string(InputLine(Channels(), number)) + ":" +
           std::to_string(InputPosition(Channels(), number)) + " " +
           std::to_string(StringSpaceInUse());
  };
  Lines record;
  SetStringSpaceCapacity(capacity);
  const ErrorWord error = ErrorOf([&] {
    ReadLinesToEnd(Channels(), number, [&](const TextString& line) {
      record.push_back(std::string(line.view()) + where());
      return true;
    });
  });
  record.push_back("error " + std::to_string(error) + where());
  SetStringSpaceCapacity(kStringSpaceCapacity);
  Close(number);
  return record;
}

// A short line that stands whole in the buffer is taken in one look, any other by the
// byte-by-byte rules, which alone read a file that the host hands over one byte a
// time. Both must agree on the lines, the line count, the position, the string space
// claimed and where 14 stops the reading, for lines that end on either side of a
// buffer's end, near the 255-byte pieces of the gathering and the 54 bytes a text
// keeps inside itself, and among the bytes that change a line.
TEST_F(ChannelTest, WholeLinesInTheBufferReadAsByteByByte) {
  const std::string pieces[] = {" 12 -3 4.5 6\r\n", "lc 1\r\n", "\r\n", "\r", "\n", "a\nb\r\n",
                                "x\0y\r\n"s, "\r\0"s, std::string(54, 'i') + "\r\n",
                                std::string(55, 'h') + "\r\n", std::string(254, 'p') + "\r\n",
                                std::string(255, 'q') + "\r\n", std::string(256, 'r') + "\r\n"};
  std::mt19937 random(7);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int file = 0; file < 40; ++file) {
    std::string bytes;
    for (std::size_t n = 4 + pick(40); n > 0; --n) bytes += pieces[pick(std::size(pieces))];
    if (file % 4 == 3) bytes += "\x1A ab\r\n";
    WriteFileBytes(Path("IN.TXT"), bytes);
    for (const std::size_t capacity : {kStringSpaceCapacity, std::size_t{700}, std::size_t{511},
                                       std::size_t{110}, std::size_t{40}, std::size_t{3}}) {
      const Lines record = ReadingRecord("IN.TXT", capacity);
      testing::FaultyOs oneByte({.maxRead = 1});
      EXPECT_EQ(record, ReadingRecord("IN.TXT", capacity))
          << "capacity " << capacity << " of " << ::testing::PrintToString(bytes);
    }
  }
}

TEST_F(ChannelTest, EndOfDataAndReadingPastIt) {
  WriteFileBytes(Path("IN.TXT"), "");
  const std::int16_t number = Open("IN.TXT", ModeInput);
  EXPECT_EQ(AtEndOfFile(Channels(), number), -1);
  TextString line(std::string_view("kept"));
  SelectInputChannel(Channels(), number);
  EXPECT_EQ(ErrorOf([&] { ReadLine(Channels(), line); }), Error::InputPastEndOfFile);
  EXPECT_EQ(line.view(), "kept");
}

TEST_F(ChannelTest, LineLengthLimit) {
  const struct {
    std::size_t length;
    ErrorWord error;
  } rows[] = {
      {32767, 0},
      {32768, Error::IllegalFunctionCall},  // the join that passes the limit
      {100000, Error::IllegalFunctionCall},
  };
  for (const auto& row : rows) {
    WriteFileBytes(Path("IN.TXT"), std::string(row.length, 'z') + "\r\n");
    Lines lines;
    EXPECT_EQ(ErrorOf([&] { lines = ReadAllLines("IN.TXT"); }), row.error) << row.length;
    if (row.error == 0) {
      EXPECT_EQ(lines, Lines{std::string(row.length, 'z')});
    }
    CloseAllFiles(Channels());
  }
}

TEST_F(ChannelTest, NumbersAreTheLowestFree) {
  WriteFileBytes(Path("A"), "");
  EXPECT_EQ(NextFreeFileNumber(Channels()), 1);
  EXPECT_EQ(Open("A", ModeInput), 1);
  EXPECT_EQ(Open("A", ModeInput), 2);
  testing::Close(1);
  EXPECT_EQ(NextFreeFileNumber(Channels()), 1);
  testing::Close(7);  // not open: nothing happens
  EXPECT_EQ(AtEndOfFile(Channels(), 2), -1);
  OpenFile(Channels(), TextString(std::string_view("A")), 255, -1, ModeInput);
  EXPECT_EQ(ErrorOf([] { OpenFile(Channels(), TextString(std::string_view("A")), 2, -1, ModeInput); }),
            Error::FileAlreadyOpen);
  CloseFiles(Channels(), {});  // an empty list closes all
  EXPECT_EQ(NextFreeFileNumber(Channels()), 1);
  EXPECT_EQ(ErrorOf([] { AtEndOfFile(Channels(), 2); }), Error::BadFileNameOrNumber);
}

TEST_F(ChannelTest, EveryNumberInUseLeavesOnlyARefusedOne) {
  WriteFileBytes(Path("A"), "");
  for (int i = 1; i <= 255; ++i) Open("A", ModeInput);
  // Only the low 8 bits are compared: 256 looks free, and OpenFile refuses it.
  EXPECT_EQ(NextFreeFileNumber(Channels()), 256);
  EXPECT_EQ(ErrorOf([] { Open("A", ModeInput); }), Error::BadFileNameOrNumber);
}

TEST_F(ChannelTest, OpeningRefusals) {
  WriteFileBytes(Path("PLAIN"), "");
  std::filesystem::create_directory(Path("DIR"));
  const struct {
    const char* name;
    std::int16_t number;
    std::int16_t recordLength;
    std::uint16_t mode;
    ErrorWord error;
  } rows[] = {
      {"MISSING.TXT", 1, -1, ModeInput, Error::FileNotFound},
      {"NODIR/X.TXT", 1, -1, ModeInput, Error::PathNotFound},
      {"NODIR/X.TXT", 1, -1, ModeOutput, Error::PathNotFound},
      {"PLAIN/X.TXT", 1, -1, ModeInput, Error::PathNotFound},  // a file on the way
      {"PLAIN/X.TXT", 1, -1, ModeOutput, Error::PathNotFound},
      {"DIR", 1, -1, ModeInput, Error::PathFileAccessError},  // POSIX would open it
      {"DIR", 1, -1, ModeOutput, Error::PathFileAccessError},
      {"DIR/", 1, -1, ModeInput, Error::PathFileAccessError},
      {"", 1, -1, ModeInput, Error::BadFileNameOrNumber},
      {"PLAIN", 256, -1, ModeInput, Error::BadFileNameOrNumber},
      {"PLAIN", -1, -1, ModeInput, Error::BadFileNameOrNumber},
      {"PLAIN", 0, -1, ModeInput, Error::BadFileNameOrNumber},
      {"PLAIN", 1, 0, ModeInput, Error::IllegalFunctionCall},
      {"PLAIN", 1, -2, ModeInput, Error::IllegalFunctionCall},
      {"PLAIN", 1, -1, ModeAppend, Error::FeatureUnavailable},
      {"A*.TXT", 1, -1, ModeInput, Error::BadFileName},
      {"A?", 1, -1, ModeOutput, Error::BadFileName},
      {"A+B", 1, -1, ModeOutput, Error::BadFileName},
      {"A\tB", 1, -1, ModeOutput, Error::BadFileName},
      {"A|B", 1, -1, ModeOutput, Error::BadFileName},
      {".HIDDEN", 1, -1, ModeOutput, Error::BadFileName},
      {"A.B.C", 1, -1, ModeOutput, Error::BadFileName},
      {"/../X", 1, -1, ModeOutput, Error::BadFileName},      // above the root
      {"AB:C", 1, -1, ModeOutput, Error::BadFileName},       // a colon inside the name
      {"C:X", 1, -1, ModeOutput, Error::DeviceUnavailable},  // no drives on this host
      {"pipe:", 1, -1, ModeOutput, Error::FeatureRemoved},
      {"SCRN:", 1, -1, ModeOutput, Error::DeviceUnavailable},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ErrorOf([&] {
                OpenFile(Channels(), TextString(std::string_view(row.name)), row.number, row.recordLength,
                         row.mode);
              }),
              row.error)
        << row.name << " on " << row.number;
    EXPECT_EQ(NextFreeFileNumber(Channels()), 1) << row.name;
  }
  // Nothing was created on the way.
  EXPECT_FALSE(std::filesystem::exists(Path("MISSING.TXT")));
  EXPECT_FALSE(std::filesystem::exists(Path("A+B")));
}

TEST_F(ChannelTest, NameLengthCountsTheNameNotTheHostDirectory) {
  // "C:\" and 9 directories of 12 characters with their separators: 120 characters.
  std::string name;
  for (int i = 0; i < 9; ++i) name += "ABCDEFGH.TXT/";
  const struct {
    const char* last;
    ErrorWord error;
  } rows[] = {
      {"ABCDE.TXT", Error::PathNotFound},     // 129: passes the rules, fails on the missing path
      {"ABCDEF.TXT", Error::BadFileName},     // 130
      {"ABCDE.TXTXYZ", Error::PathNotFound},  // measured in the 8 + 3 form
      {"ABCDEFGHI", Error::BadFileName},      // ... which is "ABCDEFGH.I"
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ErrorOf([&] { Open(name + row.last, ModeOutput); }), row.error) << row.last;
  }
}

// The file's first channel opened alone, whose full path is not worked out, or
// beside another, whose is: the second name is compared alike.
TEST_F(ChannelTest, SameFileOpenedTwice) {
  WriteFileBytes(Path("F.TXT"), "x\r\n");
  WriteFileBytes(Path("OTHER.TXT"), "");
  std::filesystem::create_hard_link(Path("F.TXT"), Path("LINK.TXT"));
  const struct {
    std::uint16_t first;
    const char* secondName;
    std::uint16_t second;
    ErrorWord error;
  } rows[] = {
      {ModeInput, "F.TXT", ModeInput, 0},  // several readers are fine
      {ModeOutput, "F.TXT", ModeOutput, Error::FileAlreadyOpen},
      {ModeOutput, "./F.TXT", ModeOutput, Error::FileAlreadyOpen},  // FullName is normalised
      {ModeOutput, "SUB/../F.TXT", ModeInput, Error::FileAlreadyOpen},
      {ModeInput, "F.TXT", ModeOutput, Error::FileAlreadyOpen},
      {ModeInput, "LINK.TXT", ModeOutput, Error::FileAlreadyOpen},  // the file, not its name
      {ModeOutput, "NEW.TXT", ModeOutput, 0},
  };
  for (const bool beside : {false, true}) {
    for (const auto& row : rows) {
      if (beside) Open("OTHER.TXT", ModeInput);
      Open("F.TXT", row.first);
      EXPECT_EQ(ErrorOf([&] { Open(row.secondName, row.second); }), row.error)
          << row.secondName << (beside ? " beside another channel" : "");
      CloseAllFiles(Channels());
    }
  }
  // Two readers read independently.
  WriteFileBytes(Path("F.TXT"), "x\r\n");
  const std::int16_t a = Open("F.TXT", ModeInput);
  const std::int16_t b = Open("F.TXT", ModeInput);
  TextString line;
  SelectInputChannel(Channels(), a);
  ReadLine(Channels(), line);
  EXPECT_EQ(AtEndOfFile(Channels(), a), -1);
  EXPECT_EQ(AtEndOfFile(Channels(), b), 0);
}

TEST_F(ChannelTest, PrintedBytesAndTheCutOfAnExistingFile) {
  const std::string x600(600, 'x');
  const std::string y1500(1500, 'y');
  const struct {
    std::string before;  // empty: no file before
    Lines lines;
    std::string after;
  } rows[] = {
      {"", {"hd", "", " 1 2"}, "hd\r\n\r\n 1 2\r\n"},
      {"", {}, ""},
      {"a much longer old content\r\n", {"ab"}, "ab\r\n"},
      {"old content", {}, ""},                   // cut even when nothing is written
      {"", {"a\x1A\rb\0"s}, "a\x1A\rb\0\r\n"s},  // text bytes unchanged, no 1A at the end
      {"old", {x600, y1500, "z"}, x600 + "\r\n" + y1500 + "\r\nz\r\n"},  // direct write
      // An old file no longer than the first flush is written over, a longer one cut
      // first: either way nothing of it is left.
      {"abcde", {"new"}, "new\r\n"},
      {"abcdef", {"new"}, "new\r\n"},
      {std::string(512, 'o'), {x600, "z"}, x600 + "\r\nz\r\n"},
      {std::string(513, 'o'), {x600, "z"}, x600 + "\r\nz\r\n"},
      {std::string(5000, 'o'), {x600, "z"}, x600 + "\r\nz\r\n"},
  };
  for (const auto& row : rows) {
    std::filesystem::remove(Path("OUT.TXT"));
    if (!row.before.empty()) WriteFileBytes(Path("OUT.TXT"), row.before);
    WriteLines("OUT.TXT", row.lines);
    EXPECT_EQ(ReadFileBytes(Path("OUT.TXT")), row.after) << ::testing::PrintToString(row.before);
  }
}

TEST_F(ChannelTest, ExistingOutputIsCutOnlyAtItsFirstFlush) {
  WriteFileBytes(Path("OUT.TXT"), "old");
  const std::int16_t number = Open("OUT.TXT", ModeOutput);
  SelectOutputChannel(Channels(), number);
  PrintLine(Channels(), TextString(std::string_view("new")));
  EXPECT_EQ(ReadFileBytes(Path("OUT.TXT")), "old");  // still in the buffer
  testing::Close(number);
  EXPECT_EQ(ReadFileBytes(Path("OUT.TXT")), "new\r\n");
}

TEST_F(ChannelTest, ModeAndNumberChecksOfTheStatements) {
  WriteFileBytes(Path("IN.TXT"), "x");
  const std::int16_t in = Open("IN.TXT", ModeInput);
  const std::int16_t out = Open("OUT.TXT", ModeOutput);
  const struct {
    const char* what;
    std::function<void()> call;
    ErrorWord error;
  } rows[] = {
      {"end of output", [&] { AtEndOfFile(Channels(), out); }, Error::BadFileMode},
      {"end of closed", [&] { AtEndOfFile(Channels(), 9); }, Error::BadFileNameOrNumber},
      {"end of 0", [&] { AtEndOfFile(Channels(), 0); }, Error::BadFileNameOrNumber},
      {"select output to read", [&] { SelectInputChannel(Channels(), out); }, Error::InputPastEndOfFile},
      {"select 0 to read", [&] { SelectInputChannel(Channels(), 0); }, Error::BadFileNameOrNumber},
      {"select 256 to read", [&] { SelectInputChannel(Channels(), 256); }, Error::BadFileNameOrNumber},
      {"select input to print", [&] { SelectOutputChannel(Channels(), in); }, Error::BadFileMode},
      {"select closed to print", [&] { SelectOutputChannel(Channels(), 9); }, Error::BadFileNameOrNumber},
  };
  for (const auto& row : rows) EXPECT_EQ(ErrorOf(row.call), row.error) << row.what;
}

TEST_F(ChannelTest, SelectionHoldsForOneStatement) {
  WriteFileBytes(Path("IN.TXT"), "a\rb\r");
  const std::int16_t in = Open("IN.TXT", ModeInput);
  TextString line;
  SelectInputChannel(Channels(), in);
  ReadLine(Channels(), line);
  // No channel is selected any more: the console, which is not read.
  EXPECT_EQ(ErrorOf([&] { ReadLine(Channels(), line); }), Error::BadFileNameOrNumber);
  EXPECT_EQ(line.view(), "a");
}

#if !defined(_WIN32)
TEST_F(ChannelTest, LockHeldByAnotherOpenerRefusesAccess) {
  WriteFileBytes(Path("L.TXT"), "x");
  // An open-file-description lock conflicts with this process's own access too,
  // so it stands in for another program's lock.
  const int holder = ::open(Path("L.TXT").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(ErrorOf([] { Open("L.TXT", ModeInput); }), 0);  // read locks share
  CloseAllFiles(Channels());
  EXPECT_EQ(ErrorOf([] { Open("L.TXT", ModeOutput); }), Error::PermissionDenied);
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(ErrorOf([] { Open("L.TXT", ModeInput); }), Error::PermissionDenied);
  EXPECT_EQ(NextFreeFileNumber(Channels()), 1);
  ::close(holder);
  EXPECT_EQ(ReadFileBytes(Path("L.TXT")), "x");
}

// The reading's own lock: shared, so that another reader may read along, while
// another opener's write lock is refused until the channel closes.
TEST_F(ChannelTest, ReadingHoldsASharedLockUntilTheClose) {
  WriteFileBytes(Path("L.TXT"), "x");
  const std::int16_t number = Open("L.TXT", ModeInput);
  const int other = ::open(Path("L.TXT").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  struct flock lock = {};
  lock.l_whence = SEEK_SET;
  lock.l_type = F_RDLCK;
  EXPECT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  lock.l_type = F_WRLCK;
  EXPECT_EQ(::fcntl(other, F_OFD_SETLK, &lock), -1);
  testing::Close(number);
  EXPECT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  ::close(other);
}

// A socket is no file to open, and links that lead to each other lead to no file.
TEST_F(ChannelTest, SocketsAndLoopsOfLinksAreRefusedByWhatTheyAre) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "SOCKET.TXT");  // in the current directory
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink("LOOP2.TXT", Path("LOOP1.TXT"));
  std::filesystem::create_symlink("LOOP1.TXT", Path("LOOP2.TXT"));
  const struct {
    const char* name;
    std::uint16_t mode;
    ErrorWord error;
  } rows[] = {
      {"SOCKET.TXT", ModeInput, Error::PathFileAccessError},
      {"SOCKET.TXT", ModeOutput, Error::PathFileAccessError},
      {"LOOP1.TXT", ModeInput, Error::PathNotFound},
      {"LOOP1.TXT", ModeOutput, Error::PathNotFound},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ErrorOf([&] { Open(row.name, row.mode); }), row.error) << row.name << " " << row.mode;
    EXPECT_EQ(NextFreeFileNumber(Channels()), 1);
  }
  ::close(socket);
}

TEST_F(ChannelTest, RemovedCurrentDirectoryIsAPathNotFound) {
  std::filesystem::create_directory(Path("GONE"));
  std::filesystem::current_path(Path("GONE"));
  std::filesystem::remove(Path("GONE"));
  EXPECT_EQ(ErrorOf([] { Open("VKT_TEMP.TXT", ModeInput); }), Error::PathNotFound);
  EXPECT_EQ(ErrorOf([] { Open("TEMP.TXT", ModeOutput); }), Error::PathNotFound);
}

TEST_F(ChannelTest, OutputLinkedToAFullDeviceIsADeviceError) {
  std::filesystem::create_symlink("/dev/full", Path("TEMP.TXT"));
  const std::int16_t number = Open("TEMP.TXT", ModeOutput);
  SelectOutputChannel(Channels(), number);
  EXPECT_EQ(ErrorOf([] { PrintLine(Channels(), TextString(std::string_view("hd"))); }), Error::DeviceIoError);
  EXPECT_EQ(NextFreeFileNumber(Channels()), 1);  // closed before the error
  EXPECT_TRUE(std::filesystem::is_symlink(Path("TEMP.TXT")));
}

TEST_F(ChannelTest, NullDeviceReadsEmptyAndTakesEveryLine) {
  std::filesystem::create_symlink("/dev/null", Path("VKT_TEMP.TXT"));
  std::filesystem::create_symlink("/dev/null", Path("TEMP.TXT"));
  EXPECT_EQ(ReadAllLines("VKT_TEMP.TXT"), Lines{});
  WriteLines("TEMP.TXT", {"hd", "lc2"});
  EXPECT_TRUE(std::filesystem::is_symlink(Path("TEMP.TXT")));
}

// A FIFO is read by the disk-file rules (the line feed after a carriage return is
// part of the line end, 1A ends the data) and written as a device is (no cut, no
// seek, 1A left out).
TEST_F(ChannelTest, FifoReadsAsAFileAndIsWrittenAsADevice) {
  ASSERT_EQ(::mkfifo(Path("PIPE.TXT").c_str(), 0600), 0);
  std::thread writer([this] {
    const int fd = ::open(Path("PIPE.TXT").c_str(), O_WRONLY);
    const std::string bytes =
        "ab\r\ncd\r\r\ne\x1A"
        "f\r\n";
    if (fd >= 0 && ::write(fd, bytes.data(), bytes.size()) > 0) ::close(fd);
  });
  const Lines lines = ReadAllLines("PIPE.TXT");
  writer.join();
  EXPECT_EQ(lines, (Lines{"ab", "cd", "", "e"}));

  std::string received;
  std::thread reader([&] {
    const int fd = ::open(Path("PIPE.TXT").c_str(), O_RDONLY);
    char chunk[64];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0) received.append(chunk, n);
    if (fd >= 0) ::close(fd);
  });
  WriteLines("PIPE.TXT", {"x\x1Ay", "z"});
  reader.join();
  EXPECT_EQ(received, "xy\r\nz\r\n");
}

#else
TEST_F(ChannelTest, PosixFilesNotOnWindows) {
  GTEST_SKIP() << "fcntl locks, a removed current directory, /dev/full, /dev/null and FIFOs are POSIX cases";
}
#endif

}  // namespace
}  // namespace quelb
