// quelb: cuts every segment of the plot script "VKT_TEMP.TXT" where it crosses
// another and writes the result as the plot script "TEMP.TXT". It takes no
// arguments; command-line arguments are ignored, but for "--help" or "--version"
// alone.
#include "driver/information_request.h"
#include "driver/main_sequence.h"
#include "errors/termination.h"

int main(int argc, char** argv) {
  if (quelb::AnswerInformationRequest(argc, argv)) return 0;
  quelb::RunProgram(quelb::MainSequence);
}
