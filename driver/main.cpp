// quelb: cuts every segment of the plot script "VKT_TEMP.TXT" where it crosses
// another and writes the result as the plot script "TEMP.TXT". It takes no
// arguments; command-line arguments are ignored.
#include "driver/main_sequence.h"
#include "errors/termination.h"

int main() {
  quelb::RunProgram(quelb::MainSequence);
}
