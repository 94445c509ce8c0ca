// The runs that jobs borrow: a job takes a run from the pool, readied for its folder
// or memory side, and gives it back when it is over, so that a run (about 80 KB) is
// made once for as many jobs as ever run at the same time and used again after that,
// instead of being zeroed whole for every drawing while the allocator hands its pages
// back and takes them again (page faults, which take a lock all threads share).
//
// A pool and not one run a thread: a run kept in a thread's own storage is given back
// when the thread ends, and where that storage is emulated (MinGW's) the run's
// destructor could come after the storage itself was freed. A borrowed run belongs to
// no thread.
#pragma once

#include <memory>

#include "os/os_layer.h"
#include "runs/run.h"

namespace quelb::api {

class BorrowedRun {
 public:
  explicit BorrowedRun(OsContext where);
  ~BorrowedRun();
  BorrowedRun(const BorrowedRun&) = delete;
  BorrowedRun& operator=(const BorrowedRun&) = delete;

  Run& operator*() const { return *run_; }
  Run* operator->() const { return run_.get(); }

 private:
  std::unique_ptr<Run> run_;
};

}  // namespace quelb::api
