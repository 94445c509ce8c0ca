// What the batch has done so far: the counts the workers keep, the progress bar the
// main thread draws from them on a terminal, and the summary at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace quelb::batch {

class Progress {
 public:
  // bar: draw a bar on standard error; total: the number of drawings, 0 when unknown.
  Progress(bool bar, long total);

  // A worker's drawing done; a failed one's line "FOLDER: REPORT" on standard output,
  // the report without its CR and LF bytes.
  void Done(const std::string& folder, int status, const char* report);
  // Redraws the bar (at most ten times a second), from the main thread.
  void Tick();
  // Clears the bar and prints the summary line, after a line telling why standard
  // output took not every failed drawing's line, when it did not.
  void Finish(const char* stoppedBy);

  long failed() const { return failed_.load(); }

 private:
  void Draw();
  bool bar_;
  long total_;
  std::atomic<long> done_{0};
  std::atomic<long> failed_{0};
  std::mutex output_;  // one line at a time on standard output and error
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_{};
  bool barShown_ = false;
  int outputError_ = 0;  // the first failed write's errno, under output_
};

}  // namespace quelb::batch
