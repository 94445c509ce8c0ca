// quelb-batch: quelb's job in many folders, in one process, on worker threads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/folder_queue.h"
#include "batch/folder_reader.h"
#include "batch/options.h"
#include "batch/progress.h"
#include "os/os_layer.h"
#include "quelb/quelb.h"

namespace quelb::batch {
namespace {

using namespace std::chrono_literals;

// SIGINT and SIGTERM (the host's stop requests) never reach the workers, whose calls
// are never interrupted, so that a drawing under way finishes as it would: the main
// thread notes them and stops handing out folders.
bool StopRequested() {
  return quelb::Os().stopRequest() != StopRequest::None;
}

// quelb in the folder, its outcome counted and its failure's line printed.
void RunOne(const std::string& folder, Progress& progress) {
  quelb_result* result = quelb_run_folder(folder.c_str(), QUELB_ARITHMETIC_ENVIRONMENT);
  if (result == nullptr) {
    progress.Done(folder, 255, "\r\nOut of memory\r\n");
  } else {
    progress.Done(folder, quelb_result_status(result), quelb_result_report(result, nullptr));
    quelb_result_free(result);
  }
}

// A finished worker sleeps until the process ends, touching nothing of the batch's.
// Each thread that ended on its own would give back its stack and its run's memory,
// and every such unmapping in a process of many threads interrupts every core the
// others ran on to flush its address translations: with 13 workers that was about
// 2-3 ms of a batch's end, a fifth of 2000 small drawings' time on all cores. The
// process's end takes all of it back at once.
[[noreturn]] void Park() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

class Workers {
 public:
  Workers(int count, FolderQueue& queue, Progress& progress) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, &queue, &progress] {
        // Each drawing opens and closes three handles (its folder, VKT_TEMP.TXT and
        // TEMP.TXT); in a table of the worker's own, the workers' opens and closes no
        // longer queue for one lock. Its handles are its own alone, which suits it:
        // nothing a worker opens outlives its drawing.
        quelb::Os().privateHandleTable();
        std::vector<std::string> folders;
        while (queue.Pop(folders)) {
          for (const std::string& folder : folders) {
            if (queue.Stopped()) break;  // none of those it holds starts after a stop
            RunOne(folder, progress);
          }
        }
        {
          std::lock_guard lock(mutex_);
          ++finished_;
          allFinished_.notify_all();
        }
        Park();
      });
    }
  }
  // The workers are left parked: the process ends with them (see Park).
  ~Workers() {
    for (auto& thread : threads_) thread.detach();
  }
  // Waits at most wait; true when every worker has finished.
  bool WaitAll(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return allFinished_.wait_for(lock, wait, [this] { return finished_ == threads_.size(); });
  }

 private:
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable allFinished_;
  std::size_t finished_ = 0;
};

// Hands every folder to the queue, a few at a push, drawing the bar while it waits;
// false when a stop signal came first. Folders read from standard input go over
// before the reader waits for more, so that none waits for the next line.
bool FeedFolders(const Options& options, FolderQueue& queue, Progress& progress) {
  std::vector<std::string> batch;
  const auto push = [&] {
    while (!queue.Push(batch, 100ms)) {
      if (StopRequested()) return false;
      progress.Tick();
    }
    progress.Tick();
    return !StopRequested();
  };
  if (!options.folders.empty()) {
    for (const std::string& folder : options.folders) {
      batch.push_back(folder);
      if (batch.size() == FolderQueue::kMostPushed && !push()) return false;
    }
    return batch.empty() || push();
  }
  FolderReader reader(options.nullSeparated ? '\0' : '\n');
  std::string folder;
  for (;;) {
    const bool full = batch.size() == FolderQueue::kMostPushed;
    if (!batch.empty() && (full || !reader.Ready()) && !push()) return false;
    const FolderReader::Got got = reader.Next(folder);
    if (StopRequested()) return false;
    if (got == FolderReader::Got::End) return batch.empty() || push();
    if (got == FolderReader::Got::Folder) batch.push_back(std::move(folder));
  }
}

int Run(const Options& options) {
  const int jobs = options.jobs > 0 ? options.jobs : quelb::Os().usableCores();
  Progress progress(quelb::Os().errorIsTerminal(), static_cast<long>(options.folders.size()));
  FolderQueue queue(static_cast<std::size_t>(jobs) * 64, static_cast<std::size_t>(jobs));
  // As in quelb: a closed standard output, or one at the file size limit, is a failed
  // write (which the summary reports), not the end of the batch by a signal.
  quelb::Os().prepareProcess();
  quelb::Os().holdStopRequests();
  {
    Workers workers(jobs, queue, progress);
    quelb::Os().receiveStopRequests();
    if (FeedFolders(options, queue, progress)) {
      queue.Close();
    } else {
      queue.Stop();  // the drawings under way finish; no other starts
    }
    while (!workers.WaitAll(100ms)) {
      if (StopRequested()) queue.Stop();
      progress.Tick();
    }
  }
  // Ended as a shell reports a program ended by the signal: 128 + its number.
  switch (quelb::Os().stopRequest()) {
    case StopRequest::None: break;
    case StopRequest::Interrupt: progress.Finish("SIGINT"); return 130;
    case StopRequest::Terminate: progress.Finish("SIGTERM"); return 143;
  }
  progress.Finish(nullptr);
  return progress.failed() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quelb::batch

int main(int argc, char** argv) {
  using namespace quelb::batch;
  // Its lines end in LF on every host, as the companions' output does.
  quelb::Os().binaryStandardStreams();
  const Options options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "quelb-batch: %s\nTry 'quelb-batch --help'.\n", options.error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("quelb-batch %s\n", quelb_version());
    return 0;
  }
  return Run(options);
}
