// A run for the tests that call a run's services in-process: allocated (it is too
// large for a test's stack), in force on the test's thread for its lifetime, its
// channels closed when it goes. Channels() and Table() find the one in force.
#pragma once

#include <memory>

#include "channels/file_channel.h"
#include "runs/run.h"

namespace quelb::testing {

class TestRun {
 public:
  TestRun() : run_(std::make_unique<Run>()), scope_(run_->context), previous_(current) {
    current = run_.get();
  }
  ~TestRun() {
    CloseEveryChannel(run_->channels);
    current = previous_;
  }
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  Run& run() { return *run_; }

  static inline thread_local Run* current = nullptr;

 private:
  std::unique_ptr<Run> run_;
  RunScope scope_;
  Run* previous_;
};

inline ChannelTable& Channels() {
  return TestRun::current->channels;
}
inline SegmentTable& Table() {
  return TestRun::current->table;
}

}  // namespace quelb::testing
