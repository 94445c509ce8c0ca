// Running a program as a process on POSIX hosts: fork, pipes and execv.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "support/process.h"

namespace quelb::testing {
namespace fs = std::filesystem;

namespace {

void SetUpChildEnvironment(const RunOptions& options) {
  // An empty NO87 (software arithmetic, nothing printed) passes on, so that a suite
  // run under that backend runs its programs in it too; any other value would add a
  // console line, so it is removed unless the test gives one.
  const char* no87 = std::getenv("NO87");
  if (options.environment.find("NO87") == options.environment.end() && no87 != nullptr &&
      *no87 != '\0') {
    unsetenv("NO87");
  }
  for (const auto& [name, value] : options.environment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

[[noreturn]] void ExecChild(const std::string& program, const fs::path& directory,
                            const RunOptions& options, int in[2], int out[2], int err[2]) {
  dup2(in[0], STDIN_FILENO);
  dup2(out[1], STDOUT_FILENO);
  dup2(err[1], STDERR_FILENO);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
  signal(SIGPIPE, SIG_DFL);
  if (chdir(directory.c_str()) != 0) _exit(127);
  SetUpChildEnvironment(options);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : options.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Feeds the child's standard input and drains its two outputs until both close.
void Exchange(int inFd, int outFd, int errFd, const std::string& input, RunResult& result) {
  std::size_t sent = 0;
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  char buffer[65536];
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 0 ? result.standardOutput : result.standardError)
            .append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[k].fd);
        (k == 0 ? outFd : errFd) = -1;
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(inFd, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n <= 0 || sent == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
}

}  // namespace

RunResult RunProcess(const std::string& program, const fs::path& directory,
                     const RunOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) ExecChild(program, directory, options, in, out, err);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The parent must survive a child that closes its standard input early.
  signal(SIGPIPE, SIG_IGN);
  RunResult result;
  Exchange(in[1], out[0], err[0], options.standardInput, result);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
  return result;
}

}  // namespace quelb::testing
