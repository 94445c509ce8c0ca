#include "api/run_pool.h"

#include <mutex>
#include <vector>

namespace quelb::api {
namespace {

struct RunPool {
  std::mutex mutex;
  std::vector<std::unique_ptr<Run>> idle;
};

// Never destroyed: a thread of the caller's may still be in a job while the process
// ends, and the process's end gives the idle runs' memory back anyway.
RunPool& Pool() {
  static RunPool* const pool = new RunPool;
  return *pool;
}

}  // namespace

BorrowedRun::BorrowedRun(OsContext where) {
  RunPool& pool = Pool();
  {
    std::lock_guard lock(pool.mutex);
    if (!pool.idle.empty()) {
      run_ = std::move(pool.idle.back());
      pool.idle.pop_back();
    }
  }
  if (run_ == nullptr) {
    run_ = std::make_unique<Run>(where);
  } else {
    run_->Renew(where);
  }
}

BorrowedRun::~BorrowedRun() {
  RunPool& pool = Pool();
  std::lock_guard lock(pool.mutex);
  pool.idle.push_back(std::move(run_));
}

}  // namespace quelb::api
