#include "batch/folder_queue.h"

namespace quelb::batch {

bool FolderQueue::Push(std::string& folder, std::chrono::milliseconds wait) {
  {
    std::unique_lock lock(mutex_);
    if (!room_.wait_for(lock, wait, [this] { return stopped_ || folders_.size() < capacity_; }) ||
        stopped_) {
      return false;
    }
    folders_.push_back(std::move(folder));
  }
  folder_.notify_one();
  return true;
}

bool FolderQueue::Pop(std::string& folder) {
  bool wasFull = false;
  {
    std::unique_lock lock(mutex_);
    folder_.wait(lock, [this] { return stopped_ || closed_ || !folders_.empty(); });
    if (stopped_ || folders_.empty()) return false;
    wasFull = folders_.size() == capacity_;
    folder = std::move(folders_.front());
    folders_.pop_front();
  }
  if (wasFull) room_.notify_one();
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
    stopped_ = true;
    folders_.clear();
  }
  folder_.notify_all();
  room_.notify_all();
}

}  // namespace quelb::batch
