// All 2^32 single bit patterns through SingleToText: each text must equal the integer
// model's, and its digits must be the correctly rounded ones except at the halfway
// points that the sixteen-digit intermediate turns into exact halves. Prints the
// figures; exits 1 on the first disagreement.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "runtime/number_to_text.h"
#include "support/single_text_emulation.h"

namespace {

using quelb::testing::RoundingCheck;

struct Counts {
  std::atomic<std::uint64_t> finite{0}, halfwayUp{0}, faults{0};
};

void Sweep(std::uint64_t first, std::uint64_t last, Counts& counts) {
  std::uint64_t finite = 0, halfwayUp = 0;
  for (std::uint64_t pattern = first; pattern < last; ++pattern) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    if (((bits >> 23) & 0xFF) == 0xFF) continue;
    ++finite;
    const auto model = quelb::testing::EmulateSingleToText(bits);
    const auto text = quelb::SingleToText(std::bit_cast<float>(bits));
    RoundingCheck check = RoundingCheck::Same;
    if ((bits & 0x7FFFFFFF) != 0) {
      check = quelb::testing::CheckAgainstCorrectRounding(bits, model.digits, model.exponent);
    }
    if (text.view() != model.text || check == RoundingCheck::Unexplained ||
        ((bits & 0x7FFFFFFF) != 0 && model.sixteenDigits < 1000000000000000u)) {
      std::printf("disagreement at %08X: program \"%s\", model \"%s\"\n", bits,
                  std::string(text.view()).c_str(), model.text.c_str());
      ++counts.faults;
      if (counts.faults > 20) break;
    }
    if (check == RoundingCheck::HalfwayUp) ++halfwayUp;
  }
  counts.finite += finite;
  counts.halfwayUp += halfwayUp;
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  // Many small chunks handed out in turn keep every thread busy to the end.
  constexpr std::uint64_t kChunk = 1u << 22;
  std::atomic<std::uint64_t> next{0};
  Counts counts;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::uint64_t first; (first = next.fetch_add(kChunk)) < (1ull << 32);) {
        Sweep(first, first + kChunk, counts);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("finite patterns: %llu, halfway differences: %llu, disagreements: %llu\n",
              static_cast<unsigned long long>(counts.finite.load()),
              static_cast<unsigned long long>(counts.halfwayUp.load()),
              static_cast<unsigned long long>(counts.faults.load()));
  std::printf("%u threads, %.1f s\n", threads, seconds);
  return counts.faults == 0 ? 0 : 1;
}
