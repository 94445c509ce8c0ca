// The value type of every arithmetic backend this host has, for typed tests that hold
// each backend to the same rules.
#pragma once

#include <gtest/gtest.h>

#include "numeric/extended.h"

namespace quelb::testing {

#if QUELB_HARDWARE_EXTENDED
using Backends = ::testing::Types<SoftwareExtended, HardwareExtended>;
#else
using Backends = ::testing::Types<SoftwareExtended>;
#endif

// Names the instances "software" and "hardware" in the test names.
struct BackendName {
  template <typename Real>
  static std::string GetName(int) {
    return Real::OnHardware() ? "hardware" : "software";
  }
};

}  // namespace quelb::testing
