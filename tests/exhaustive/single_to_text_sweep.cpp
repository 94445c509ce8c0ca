// All 2^32 single bit patterns through SingleToText: each text must equal the integer
// model's, and its digits must be the correctly rounded ones except at the halfway
// points that the sixteen-digit intermediate turns into exact halves. Prints the
// figures; exits 1 on any disagreement.
//
// The work is shared among child processes, not threads: the run-time library's
// string storage is one per process, as in the program.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "number_text/number_to_text.h"
#include "support/single_text_model.h"

namespace {

using quelb::testing::RoundingCheck;

struct Counts {
  unsigned long long finite = 0, halfwayUp = 0, faults = 0;
};

void Sweep(std::uint64_t first, std::uint64_t last, Counts& counts) {
  for (std::uint64_t pattern = first; pattern < last && counts.faults <= 20; ++pattern) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    if (((bits >> 23) & 0xFF) == 0xFF) continue;
    ++counts.finite;
    const auto model = quelb::testing::ModelSingleToText(bits);
    const auto text = quelb::SingleToText(std::bit_cast<float>(bits));
    RoundingCheck check = RoundingCheck::Same;
    if ((bits & 0x7FFFFFFF) != 0) {
      check = quelb::testing::CheckAgainstCorrectRounding(bits, model.digits, model.exponent);
    }
    if (text.view() != model.text || check == RoundingCheck::Unexplained ||
        ((bits & 0x7FFFFFFF) != 0 && model.sixteenDigits < 1000000000000000u)) {
      std::printf("disagreement at %08X: program \"%s\", model \"%s\"\n", bits,
                  std::string(text.view()).c_str(), model.text.c_str());
      std::fflush(stdout);
      ++counts.faults;
    }
    if (check == RoundingCheck::HalfwayUp) ++counts.halfwayUp;
  }
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  // Worker w takes every workers-th chunk, so all of them meet every kind of pattern.
  constexpr std::uint64_t kChunk = 1u << 20;
  std::vector<int> pipes;
  for (unsigned w = 0; w < workers; ++w) {
    int ends[2];
    if (pipe(ends) != 0) return 2;
    if (fork() == 0) {
      close(ends[0]);
      Counts counts;
      for (std::uint64_t first = w * kChunk; first < (1ull << 32); first += workers * kChunk) {
        Sweep(first, first + kChunk, counts);
      }
      const bool written = write(ends[1], &counts, sizeof counts) == sizeof counts;
      _exit(written ? 0 : 2);
    }
    close(ends[1]);
    pipes.push_back(ends[0]);
  }
  Counts total;
  bool complete = true;
  for (const int end : pipes) {
    Counts counts;
    complete &= read(end, &counts, sizeof counts) == sizeof counts;
    total.finite += counts.finite;
    total.halfwayUp += counts.halfwayUp;
    total.faults += counts.faults;
  }
  for (int status; wait(&status) > 0;) complete &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("finite patterns: %llu, halfway differences: %llu, disagreements: %llu\n",
              total.finite, total.halfwayUp, total.faults);
  std::printf("%u processes, %.1f s\n", workers, seconds);
  return complete && total.faults == 0 ? 0 : 1;
}
