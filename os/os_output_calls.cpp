// The companions' output calls of the host side built, put into the table in force by
// the programs that write such output. They are kept out of the host's own table so
// that quelb, which never writes a picture, does not carry them.
#include "os/os_host.h"
#include "os/os_layer.h"

namespace quelb {

void InstallOutputFileCalls() {
  OsLayer& os = Os();
  os.writeOutputFile = host::WriteOutputFile;
  os.writeStandardOutput = host::WriteStandardOutput;
  os.writeSome = host::WriteSome;
}

}  // namespace quelb
