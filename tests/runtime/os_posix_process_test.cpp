// The POSIX side's process calls that quelb-batch sizes itself by.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <thread>

#include "os/os_layer.h"

namespace quelb {
namespace {

#if defined(__linux__)
// The cores are those the calling thread may run on, as taskset or a container sets
// them, not all the machine has.
TEST(OsPosixProcessTest, UsableCoresAreThoseTheThreadMayRunOn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(Os().usableCores(), CPU_COUNT(&allowed));
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  int narrowed = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = Os().usableCores();
  }).join();
  EXPECT_EQ(narrowed, 1);
}
#endif

}  // namespace
}  // namespace quelb
