#include "runtime/os_layer.h"

namespace quelb {

OsLayer& Os() {
  // A copy of the host's table, made at the first call (which may come before main,
  // from a static initialiser: RealOs's table is constant-initialised).
  static OsLayer current = RealOs();
  return current;
}

}  // namespace quelb
