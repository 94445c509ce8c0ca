// The folders between the thread that reads them and the workers that run them: a
// bounded queue, so that a list of a million folders on standard input is read only
// as fast as the drawings go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace quelb::batch {

class FolderQueue {
 public:
  explicit FolderQueue(std::size_t capacity) : capacity_(capacity) {}

  // Waits at most wait for room; false when there was none in time (or the queue
  // was stopped), the folder then not taken.
  bool Push(std::string& folder, std::chrono::milliseconds wait);
  // The next folder; false once the queue is closed and empty, or stopped.
  bool Pop(std::string& folder);
  // No more folders will come; the workers finish what is queued.
  void Close();
  // Nothing more is handed out; folders still queued are dropped.
  void Stop();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> folders_;
  std::size_t capacity_;
  bool closed_ = false;
  bool stopped_ = false;
};

}  // namespace quelb::batch
