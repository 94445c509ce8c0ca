/*
 * Hands folder names from a reader to the workers in groups, under one mutex with a condition
 * variable for each side. Push fills the deque, and Pop takes a share from its front. Close lets
 * the workers drain what is left, while Stop empties the deque and wakes both sides.
 */
#include "batch/folder_queue.h"

#include <algorithm>

namespace quelb::batch {

bool FolderQueue::Push(std::vector<std::string>& folders, std::chrono::milliseconds wait) {
  const std::size_t count = folders.size();
  {
    std::unique_lock lock(mutex_);
    const auto room = [this] { return Stopped() || folders_.size() <= LowMark(); };
    // With a capacity of 128, a push at 127 goes straight in; at 128 it waits until 64 or fewer
    // are left.
    if (folders_.size() >= capacity_ && !room_.wait_for(lock, wait, room)) return false;
    if (Stopped()) return false;
    std::move(folders.begin(), folders.end(), std::back_inserter(folders_));
  }
  folders.clear();
  // One worker for each folder; a call that finds no worker waiting costs nothing.
  for (std::size_t i = 0; i < count; ++i) folder_.notify_one();
  return true;
}

std::size_t FolderQueue::Share() const {
  // With 4 workers, 40 queued folders give 40 / 8 = 5, and 6 give 0, raised to 1.
  return std::clamp<std::size_t>(folders_.size() / (2 * workers_), 1, kMostTaken);
}

bool FolderQueue::Pop(std::vector<std::string>& folders) {
  folders.clear();
  bool reachedLowMark = false;
  {
    std::unique_lock lock(mutex_);
    folder_.wait(lock, [this] { return Stopped() || closed_ || !folders_.empty(); });
    if (Stopped() || folders_.empty()) return false;
    const std::size_t before = folders_.size();
    const auto end = folders_.begin() + static_cast<std::ptrdiff_t>(Share());
    std::move(folders_.begin(), end, std::back_inserter(folders));
    folders_.erase(folders_.begin(), end);
    // True only for the Pop that crosses the mark, so later ones don't notify again.
    reachedLowMark = before > LowMark() && folders_.size() <= LowMark();
  }
  if (reachedLowMark) room_.notify_one();
  return true;
}

void FolderQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  folder_.notify_all();
}

void FolderQueue::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_.store(true, std::memory_order_relaxed);
    folders_.clear();
  }
  folder_.notify_all();
  room_.notify_all();
}

}  // namespace quelb::batch
