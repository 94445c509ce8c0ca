// quelb: cuts every segment of the plot script "VKT_TEMP.TXT" where it crosses
// another and writes the result as the plot script "TEMP.TXT". It takes no
// arguments; command-line arguments are ignored, but for "--help" or "--version"
// alone.
#include "driver/information_request.h"
#include "driver/main_sequence.h"
#include "errors/termination.h"

int main(int argc, char** argv) {
  if (quelb::AnswerInformationRequest(argc, argv)) return 0;
  quelb::RunProgram([](const quelb::JobSettings& settings) {
    // The program's one run, in the zeroed memory the process starts with: no
    // constructor writes its pages, and the run touches only those it needs.
    static constinit quelb::Run run;
    return quelb::RunJob(run, settings);
  });
}
