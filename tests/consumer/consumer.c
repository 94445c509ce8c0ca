/* A C program that knows quelb only by its installed files: cuts the drawing FILE in
 * memory and writes TEMP.TXT's bytes to standard output, then runs the job in FOLDER,
 * and prints each report on standard error; its status is the folder run's. */
#include <quelb/quelb.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: consumer FILE FOLDER\n");
    return 2;
  }
  static char drawing[1 << 20];
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) return 2;
  const size_t size = fread(drawing, 1, sizeof drawing, file);
  fclose(file);
  if (quelb_version_number() != QUELB_VERSION_NUMBER) return 3;

  quelb_result* cut = quelb_cut(drawing, size, QUELB_ARITHMETIC_SOFTWARE);
  size_t outputSize = 0;
  const char* output = quelb_result_output(cut, &outputSize);
  if (output != NULL) fwrite(output, 1, outputSize, stdout);
  fputs(quelb_result_report(cut, NULL), stderr);
  quelb_result_free(cut);

  quelb_result* run = quelb_run_folder(argv[2], QUELB_ARITHMETIC_HARDWARE);
  fputs(quelb_result_report(run, NULL), stderr);
  const int status = quelb_result_status(run);
  quelb_result_free(run);
  return status;
}
