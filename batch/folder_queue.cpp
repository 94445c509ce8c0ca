#include "batch/folder_queue.h"

namespace quelb::batch {

bool FolderQueue::Push(std::string& folder, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, wait, [this] { return stopped_ || folders_.size() < capacity_; }) ||
      stopped_) {
    return false;
  }
  folders_.push_back(std::move(folder));
  changed_.notify_all();
  return true;
}

bool FolderQueue::Pop(std::string& folder) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || closed_ || !folders_.empty(); });
  if (stopped_ || folders_.empty()) return false;
  folder = std::move(folders_.front());
  folders_.pop_front();
  changed_.notify_all();
  return true;
}

void FolderQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void FolderQueue::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  folders_.clear();
  changed_.notify_all();
}

}  // namespace quelb::batch
