/* Times quelb_cut on one drawing, N calls in a loop (for bench/many_drawings.py):
 * prints the microseconds a call. */
#include <quelb/quelb.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Reads the drawing once before the clock starts, so only cutting and freeing results are timed;
   status 2 means wrong arguments or an unopened file, 1 a failed cut. */
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  /* Static, so this megabyte stays off the stack. */
  static char drawing[1 << 20];
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) return 2;
  const size_t size = fread(drawing, 1, sizeof drawing, file);
  fclose(file);
  const long calls = atol(argv[2]);
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long i = 0; i < calls; ++i) {
    quelb_result* result = quelb_cut(drawing, size, QUELB_ARITHMETIC_HARDWARE);
    if (result == NULL || quelb_result_status(result) != 0) return 1;
    quelb_result_free(result);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  /* The nanosecond difference may be negative: 1.9 s to 2.1 s gives 1 - 0.8 = 0.2. */
  const double seconds = (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
  printf("%.2f\n", seconds * 1e6 / (double)calls);
  return 0;
}
