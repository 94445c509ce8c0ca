// quelb on Windows as a user meets it there: the errors of its two files under the
// Win32 rules (attributes, share modes, names without regard to case), folders of
// any name and length, and the report without a key wait when the output goes to
// a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "driver/program_steps.h"
#include "channels/file_channel.h"
#include "errors/termination.h"
#include "os/os_layer.h"
#include "support/channel_fixture.h"
#include "support/process.h"

namespace quelb {
namespace {

namespace fs = std::filesystem;
using testing::ChannelTest;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

std::string Example(const char* name) {
  return ReadFileBytes(fs::path(QUELB_SOURCE_DIR) / "examples" / name);
}

// The report and status of a run that fails with error at step, and TEMP.TXT after it.
void ExpectFailure(const fs::path& dir, ErrorWord error, CodeLocation step) {
  const auto result = RunProcess(QuelbBinary(), dir);
  EXPECT_EQ(result.standardOutput, ErrorReport(error, step));
  EXPECT_EQ(result.exitStatus, 255);
}

TEST(Win32ProgramTest, MissingInputIsFileNotFound) {
  TempDir dir;
  ExpectFailure(dir.path(), Error::FileNotFound, Step::ReadOpen);
  EXPECT_FALSE(fs::exists(dir / "TEMP.TXT"));
}

TEST(Win32ProgramTest, ADirectoryNamedTempTxtIsRefusedAccess) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", Example("VKT_TEMP.TXT"));
  fs::create_directory(dir / "TEMP.TXT");
  ExpectFailure(dir.path(), Error::PathFileAccessError, Step::WriteOpen);
  EXPECT_TRUE(fs::is_directory(dir / "TEMP.TXT"));
}

TEST(Win32ProgramTest, AReadOnlyTempTxtIsRefusedAccessAndKeepsItsBytes) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", Example("VKT_TEMP.TXT"));
  WriteFileBytes(dir / "TEMP.TXT", "old bytes\r\n");
  const std::wstring output = (dir / "TEMP.TXT").wstring();
  ASSERT_TRUE(SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY));
  // wine keeps the attribute as missing write permissions, which do not hold for
  // the superuser: there the file can still be written, and the case cannot arise.
  const HANDLE probe = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this host lets a read-only file be written (wine run by the superuser)";
  }
  ExpectFailure(dir.path(), Error::PathFileAccessError, Step::WriteOpen);
  SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), "old bytes\r\n");
}

// An open handle of another process, closed when the holder goes.
class Holder {
 public:
  Holder(const fs::path& file, DWORD access, DWORD share)
      : handle_(CreateFileW(file.wstring().c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Holder() {
    if (held()) CloseHandle(handle_);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(Win32ProgramTest, TempTxtHeldWithoutWriteSharingIsPermissionDenied) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", Example("VKT_TEMP.TXT"));
  WriteFileBytes(dir / "TEMP.TXT", "another run's bytes\r\n");
  // Held the way a reader that shares no writing holds it, and the way a run of
  // quelb writing it does (write access, sharing reading only).
  for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
    Holder holder(dir / "TEMP.TXT", access, FILE_SHARE_READ);
    ASSERT_TRUE(holder.held());
    ExpectFailure(dir.path(), Error::PermissionDenied, Step::WriteOpen);
  }
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), "another run's bytes\r\n");
}

TEST(Win32ProgramTest, InputOpenInAnEditorThatWritesItStillReads) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", Example("VKT_TEMP.TXT"));
  Holder editor(dir / "VKT_TEMP.TXT", GENERIC_READ | GENERIC_WRITE,
                FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(editor.held());
  const auto result = RunProcess(QuelbBinary(), dir.path());
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), Example("TEMP.TXT"));
}

// Another run's lock, taken by the host's own opening in this process: a run's
// reading shares its drawing for writing with an editor, but not with another run
// that rewrites it, nor does it rewrite a file that another run is reading.
TEST(Win32ProgramTest, AFileLockedByAnotherRunIsNeitherRewrittenNorRead) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", Example("VKT_TEMP.TXT"));
  WriteFileBytes(dir / "TEMP.TXT", "another run's bytes\r\n");
  const struct {
    const char* file;
    bool holderReads;
    CodeLocation refusedAt;
  } rows[] = {
      {"TEMP.TXT", true, Step::WriteOpen},      // read by another run: not rewritten
      {"VKT_TEMP.TXT", false, Step::ReadOpen},  // rewritten by another run: not read
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string name = (dir / row.file).string();
    OsFile held;
    ASSERT_EQ(row.holderReads ? Os().openInput(name, held) : Os().openOutput(name, held), kOsDone);
    ExpectFailure(dir.path(), Error::PermissionDenied, row.refusedAt);
    Os().close(held.handle);
  }
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), "another run's bytes\r\n");
  EXPECT_EQ(ReadFileBytes(dir / "VKT_TEMP.TXT"), Example("VKT_TEMP.TXT"));
}

// Folders where the names are found without regard to case, of any characters and
// of a path longer than 200 characters: the example's bytes everywhere.
TEST(Win32ProgramTest, ExampleBytesInAnyFolderWithNamesOfAnyCase) {
  TempDir dir;
  const fs::path nonAscii = dir.path() / L"Zeichnungen \u00e4\u00f6\u00fc \u65e5\u672c";
  fs::path deep = nonAscii;
  while (deep.wstring().size() <= 210) deep /= L"a folder name of some length";
  const fs::path folders[] = {dir.path(), nonAscii, deep};
  for (const fs::path& folder : folders) {
    fs::create_directories(folder);
    WriteFileBytes(folder / "vkt_temp.txt", Example("VKT_TEMP.TXT"));
    const auto result = RunProcess(QuelbBinary(), folder);
    EXPECT_EQ(result.standardOutput, "") << folder;
    EXPECT_EQ(result.exitStatus, 0) << folder;
    EXPECT_EQ(ReadFileBytes(folder / "TEMP.TXT"), Example("TEMP.TXT")) << folder;
  }
  EXPECT_GT(deep.wstring().size(), 200u);
}

// A run of quelb in dir with the given standard output (inherited as it is), with
// the console as its standard input where there is one; its exit status, or
// nothing when it is still running after 20 s (a key wait, or a hang) and had to be
// ended.
std::optional<DWORD> RunWithOutput(const fs::path& dir, HANDLE out) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr);
  const bool consoleIn = in != INVALID_HANDLE_VALUE;
  if (!consoleIn) in = GetStdHandle(STD_INPUT_HANDLE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  std::wstring line = L"\"" + fs::path(QuelbBinary()).wstring() + L"\"";
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.wstring().c_str(), &startup, &process);
  if (consoleIn) CloseHandle(in);
  if (!started) throw std::runtime_error("cannot start quelb");
  const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) return std::nullopt;
  return status;
}

// The report written into a file, and no key awaited, even with the console as the
// standard input where there is one.
TEST(Win32ProgramTest, OutputRedirectedToAFileGetsTheReportAndNoKeyWait) {
  TempDir dir;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE out = CreateFileW((dir / "report.txt").wstring().c_str(), GENERIC_WRITE, 0,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  const auto status = RunWithOutput(dir.path(), out);
  CloseHandle(out);
  ASSERT_TRUE(status.has_value()) << "the program waited for a key";
  EXPECT_EQ(*status, 255u);
  EXPECT_EQ(ReadFileBytes(dir / "report.txt"),
            ErrorReport(Error::FileNotFound, Step::ReadOpen));
}

// A report that cannot be written does not change how the run ends: no standard
// output at all, and a pipe whose reader has gone.
TEST(Win32ProgramTest, AReportWithNowhereToGoStillEnds255) {
  TempDir dir;
  const auto none = RunWithOutput(dir.path(), nullptr);
  ASSERT_TRUE(none.has_value()) << "no standard output: the program did not end";
  EXPECT_EQ(*none, 255u);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE reader = nullptr, writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
  CloseHandle(reader);
  const auto broken = RunWithOutput(dir.path(), writer);
  CloseHandle(writer);
  ASSERT_TRUE(broken.has_value()) << "a broken pipe: the program did not end";
  EXPECT_EQ(*broken, 255u);
}

// Two names of one file, in different case, are the same file: the second opening
// for output is refused as already open.
TEST_F(ChannelTest, NamesOfOneFileInAnyCaseAreTheSameFile) {
  const std::int16_t first = testing::Open("Same.Txt", ModeOutput);
  EXPECT_EQ(testing::ErrorOf([] { testing::Open("SAME.TXT", ModeOutput); }),
            Error::FileAlreadyOpen);
  EXPECT_EQ(testing::ErrorOf([] { testing::Open(".\\same.txt", ModeInput); }),
            Error::FileAlreadyOpen);
  testing::Close(first);
}

}  // namespace
}  // namespace quelb
