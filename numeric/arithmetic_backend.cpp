#include <string>

#include "numeric/extended.h"
#include "os/os_layer.h"

namespace quelb {
namespace {

bool No87InEnvironment() {
  std::string value;
  return Os().no87(value);
}

}  // namespace

// Decided before main, so that every program and test binary computes in the chosen
// backend from its first operation; start-up decides again for the program itself.
bool detail::softwareArithmetic = !HardwareArithmeticAvailable() || No87InEnvironment();

Arithmetic ActiveArithmetic() {
  return detail::SoftwareArithmeticInForce() ? Arithmetic::Software : Arithmetic::Hardware;
}

void SelectThreadArithmetic(Arithmetic arithmetic) {
  const bool software = !HardwareArithmeticAvailable() || arithmetic == Arithmetic::Software;
  detail::threadSoftwareArithmetic = software ? 1 : 0;
}

void ClearThreadArithmetic() {
  detail::threadSoftwareArithmetic = -1;
}

void SelectArithmetic(Arithmetic arithmetic) {
  detail::softwareArithmetic = !HardwareArithmeticAvailable() || arithmetic == Arithmetic::Software;
}

Arithmetic ArithmeticFromEnvironment() {
  return No87InEnvironment() ? Arithmetic::Software : Arithmetic::Hardware;
}

void SelectArithmeticFromEnvironment() {
  SelectArithmetic(ArithmeticFromEnvironment());
}

}  // namespace quelb
