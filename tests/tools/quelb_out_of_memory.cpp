// Test tool: quelb itself (MainSequence through RunProgram) with an allocation
// countdown in its operator new. QUELB_ALLOCATION_FAULT="N:MODE" fails allocation N,
// counted from 1 at the start of main: MODE "once" fails only that one, "always"
// that one and every later one. A failing allocation behaves as when no memory is
// left: the throwing forms throw std::bad_alloc, the nothrow forms give null.
//
// At the end the tool writes a journal to the file named by QUELB_FAULT_LOG, one
// "name value" line each: fired (whether an allocation failed), allocations (asked
// for since main started, failed ones included) and beforeMain (allocations made
// before main started, which must be none).
//
// The replacement takes the place of the sanitizer run-time's operator new too; it
// allocates with malloc and releases with free, which the sanitizers still watch,
// so leaks and bad frees are found as before (a new/delete kind mismatch is not).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/main_sequence.h"
#include "os/os_layer.h"
#include "errors/termination.h"

namespace {

bool mainStarted = false;
long failAt = 0;  // 0: no fault
bool failAlways = false;
bool fired = false;
long allocations = 0;
long beforeMain = 0;

// Null when this allocation is the one to fail (or one after it, when always).
void* Allocate(std::size_t size) {
  if (!mainStarted) {
    ++beforeMain;
  } else {
    const long index = ++allocations;
    if (failAt != 0 && (index == failAt || (failAlways && index > failAt))) {
      fired = true;
      return nullptr;
    }
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void Exit(int status) {
  if (const char* log = std::getenv("QUELB_FAULT_LOG")) {
    char journal[128];
    const int length = std::snprintf(journal, sizeof journal,
                                     "fired %d\nallocations %ld\nbeforeMain %ld\n", fired ? 1 : 0,
                                     allocations, beforeMain);
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (::write(fd, journal, static_cast<std::size_t>(length)) != length) status = 125;
      ::close(fd);
    }
  }
  quelb::RealOs().exit(status);
}

void Install(const char* setting) {
  if (setting != nullptr) {
    char* rest = nullptr;
    failAt = std::strtol(setting, &rest, 10);
    failAlways = rest != nullptr && std::strcmp(rest, ":always") == 0;
  }
  quelb::Os().exit = Exit;
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

int main() {
  Install(std::getenv("QUELB_ALLOCATION_FAULT"));
  mainStarted = true;
  quelb::RunProgram([](const quelb::JobSettings& settings) {
    static constinit quelb::Run run;
    return quelb::RunJob(run, settings);
  });
}
