// Running a program as a process on Windows: CreateProcessW with three pipes. The
// child inherits the parent's environment, which is changed for the time of the
// start and put back afterwards.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"

namespace quelb::testing {
namespace fs = std::filesystem;
namespace {

std::wstring Wide(const std::string& text) {
  return fs::path(text).wstring();
}

// One argument quoted the way the C run-time's command-line parser reads it back:
// backslashes are literal except before a quote, where they are doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

std::optional<std::wstring> Variable(const std::wstring& name) {
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
  return value;
}

void SetVariable(const std::wstring& name, const std::optional<std::wstring>& value) {
  SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
}

// The environment changes of RunProcess (with the same NO87 rule as on POSIX: an
// empty value passes on, any other is removed unless given), undone on destruction.
class EnvironmentForChild {
 public:
  explicit EnvironmentForChild(const RunOptions& options) {
    const auto no87 = Variable(L"NO87");
    if (options.environment.find("NO87") == options.environment.end() && no87 &&
        !no87->empty()) {
      Change(L"NO87", std::nullopt);
    }
    for (const auto& [name, value] : options.environment) {
      Change(Wide(name), value ? std::optional(Wide(*value)) : std::nullopt);
    }
  }
  ~EnvironmentForChild() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetVariable(it->first, it->second);
  }
  EnvironmentForChild(const EnvironmentForChild&) = delete;
  EnvironmentForChild& operator=(const EnvironmentForChild&) = delete;

 private:
  void Change(const std::wstring& name, const std::optional<std::wstring>& value) {
    saved_.emplace_back(name, Variable(name));
    SetVariable(name, value);
  }
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

// A pipe whose child end is inherited and whose parent end is not.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};
Pipe MakePipe(bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) throw std::runtime_error("pipe failed");
  SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void Drain(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD count = 0;
  while (ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0) into.append(buffer, count);
  CloseHandle(from);
}

// Feeds the input and closes the pipe; a child that stops reading ends the feed.
void Feed(HANDLE to, const std::string& input) {
  std::size_t sent = 0;
  DWORD count = 0;
  while (sent < input.size() &&
         WriteFile(to, input.data() + sent, static_cast<DWORD>(input.size() - sent), &count,
                   nullptr)) {
    sent += count;
  }
  CloseHandle(to);
}

// Starts the command line in the directory. wine (Debian's, which has no preloader
// to hold the fixed low addresses of a Windows process) now and then cannot set up
// a new process on a busy machine: the child logs "failed to map the shared user
// data" and CreateProcessW fails with ERROR_INTERNAL_ERROR. The program never ran,
// so such a start is simply made again. NO_ERROR, or the error of the last try.
DWORD Start(std::wstring& line, const std::wstring& where, STARTUPINFOW& startup,
            PROCESS_INFORMATION& process) {
  for (int attempt = 1;; ++attempt) {
    // No application name: the search then adds ".exe" to a program named without it.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                       &startup, &process)) {
      return NO_ERROR;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_INTERNAL_ERROR || attempt == 5) return code;
    Sleep(100);
  }
}

}  // namespace

RunResult RunProcess(const std::string& program, const fs::path& directory,
                     const RunOptions& options) {
  std::wstring line;
  AppendQuoted(line, Wide(program));
  for (const std::string& argument : options.arguments) {
    line += L' ';
    AppendQuoted(line, Wide(argument));
  }
  Pipe in = MakePipe(true), out = MakePipe(false), err = MakePipe(false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const std::wstring where = directory.wstring();
  DWORD failure;
  {
    EnvironmentForChild environment(options);
    failure = Start(line, where, startup, process);
  }
  CloseHandle(in.read);
  CloseHandle(out.write);
  CloseHandle(err.write);
  if (failure != NO_ERROR) {
    CloseHandle(in.write);
    CloseHandle(out.read);
    CloseHandle(err.read);
    throw std::runtime_error("cannot start " + program + ": Windows error " +
                             std::to_string(failure));
  }
  CloseHandle(process.hThread);
  RunResult result;
  std::thread feeder(Feed, in.write, std::cref(options.standardInput));
  std::thread errors(Drain, err.read, std::ref(result.standardError));
  Drain(out.read, result.standardOutput);
  errors.join();
  feeder.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  result.exitStatus = static_cast<int>(status);
  return result;
}

}  // namespace quelb::testing
