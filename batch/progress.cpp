/*
 * Counts the drawings as they finish and shares the terminal between failure lines, the bar and
 * the summary. Done adds to the counters and prints failures, Tick redraws the bar at intervals,
 * and Finish closes with the totals. The output_ lock keeps their writing apart, and barShown_
 * tells whether a bar must be wiped first.
 */
#include "batch/progress.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace quelb::batch {
namespace {

constexpr int kBarWidth = 30;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

Progress::Progress(bool bar, long total) : bar_(bar), total_(total) {}

void Progress::Done(const std::string& folder, int status, const char* report) {
  done_.fetch_add(1);
  if (status == 0) return;
  failed_.fetch_add(1);
  std::string line = folder + ": ";
  for (const char* c = report; *c != '\0'; ++c) {
    // Without its line ends, "\r\nOut of memory\r\n" for folder a prints as "a: Out of memory".
    if (*c != '\r' && *c != '\n') line += *c;
  }
  line += '\n';
  std::lock_guard lock(output_);
  if (barShown_) std::fputs("\r\033[K", stderr);  // the line goes where the bar stood
  barShown_ = false;
  // Cleared so that an older error isn't taken for this write's; EIO stands in when the failure
  // sets none.
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
  // fflush comes first in the test so that it runs even after a short fwrite. Only the first error
  // is kept, for Finish to report.
  if ((std::fflush(stdout) != 0 || !written) && outputError_ == 0) {
    outputError_ = errno != 0 ? errno : EIO;
  }
}

void Progress::Tick() {
  if (!bar_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - drawn_ < std::chrono::milliseconds(100)) return;
  drawn_ = now;
  Draw();
}

void Progress::Draw() {
  const long done = done_.load(), failed = failed_.load();
  const double seconds = SecondsSince(started_);
  char text[160];
  // The total is 0 when the folders come from standard input, and then only counts are shown.
  if (total_ > 0) {
    // Rounded down: 50 of 200 drawings give 30 * 50 / 200 = 7 marks, and resize adds 23 dots.
    const int filled = static_cast<int>(kBarWidth * done / total_);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::snprintf(text, sizeof text, "\r[%s] %ld/%ld drawings, %ld failed, %.0f a second\033[K",
                  bar.c_str(), done, total_, failed, seconds > 0 ? done / seconds : 0.0);
  } else {
    std::snprintf(text, sizeof text, "\r%ld drawings, %ld failed, %.0f a second\033[K", done,
                  failed, seconds > 0 ? done / seconds : 0.0);
  }
  std::lock_guard lock(output_);
  std::fputs(text, stderr);
  barShown_ = true;
}

void Progress::Finish(const char* stoppedBy) {
  const double seconds = SecondsSince(started_);
  const long done = done_.load();
  std::lock_guard lock(output_);
  if (barShown_) std::fputs("\r\033[K", stderr);
  barShown_ = false;
  if (outputError_ != 0) {
    std::fprintf(stderr, "quelb-batch: standard output: %s (failed drawings' lines are missing)\n",
                 std::strerror(outputError_));
  }
  if (stoppedBy != nullptr) std::fprintf(stderr, "quelb-batch: stopped by %s\n", stoppedBy);
  std::fprintf(stderr, "quelb-batch: %ld drawings, %ld failed, %.2f s, %.0f drawings a second\n",
               done, failed_.load(), seconds, seconds > 0 ? done / seconds : 0.0);
}

}  // namespace quelb::batch
