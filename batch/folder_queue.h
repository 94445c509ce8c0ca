// The folders between the thread that reads them and the workers that run them: a
// bounded queue, so that a list of a million folders on standard input is read only
// as fast as the drawings go.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace quelb::batch {

class FolderQueue {
 public:
  // workers: how many take from it, each getting its share of what is queued.
  FolderQueue(std::size_t capacity, std::size_t workers)
      : capacity_(capacity), workers_(workers > 0 ? workers : 1) {}

  // Waits at most wait for room, then takes every folder of folders (leaving it
  // empty); false when there was no room in time (or the queue was stopped), the
  // folders then not taken. A full queue has room again once the workers have taken
  // half of it; what is pushed then may go beyond the capacity by one push.
  bool Push(std::vector<std::string>& folders, std::chrono::milliseconds wait);
  // The next folders in order, in place of what folders held: one at least, and as
  // many as one worker's share of what is queued (up to kMostTaken). False once the
  // queue is closed and empty, or stopped.
  bool Pop(std::vector<std::string>& folders);
  // No more folders will come; the workers finish what is queued.
  void Close();
  // Nothing more is handed out; folders still queued are dropped.
  void Stop();
  // Whether Stop was called: a worker starts no folder that it holds after it.
  bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

  // The most folders one Pop takes, and that the reader pushes at once: every push
  // and every taking is a turn at the lock that the reader and all the workers share,
  // so each side moves a few folders at a turn while many are queued.
  static constexpr std::size_t kMostTaken = 8;
  static constexpr std::size_t kMostPushed = 32;

 private:
  // Half the capacity: the reader, waiting at a full queue, is woken when the workers
  // have taken it down to this, and then fills it again in one go. Woken at every
  // folder taken, it would sleep and wake once for every drawing, and each wake-up
  // is a system call and a switch of threads, at 100,000 drawings a second.
  std::size_t LowMark() const { return capacity_ / 2; }
  // A worker's share of what is queued: half of an even split (at least one), so that
  // the last folders are spread over all the workers instead of waiting behind one.
  std::size_t Share() const;

  std::mutex mutex_;
  // The reader waits for room, the workers for folders: each side is woken only when
  // the other has made what it waits for (one worker a folder, the reader half a
  // queue of room), so that a hand-over wakes no thread that cannot use it.
  std::condition_variable room_;
  std::condition_variable folder_;
  std::deque<std::string> folders_;
  std::size_t capacity_;
  std::size_t workers_;
  bool closed_ = false;
  std::atomic<bool> stopped_{false};  // set under mutex_, read without it too
};

}  // namespace quelb::batch
