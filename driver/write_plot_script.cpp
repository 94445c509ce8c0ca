#include "driver/write_plot_script.h"

namespace quelb {

void WritePlotScript() {}

}  // namespace quelb
