/* The most a program can make of the cores here: THREADS threads that share MS
   milliseconds of pure processor work evenly, with nothing between them (no lock, no
   file, no memory but their stacks). Timed on one core and on all of them in the same
   rounds as quelb-batch, with quelb-batch's own one-core processor time, it tells how
   near the machine lets any batch of that size come to the cores' count.

       parallel_spin THREADS MS */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double share; /* seconds of processor time each thread spends */

static double ThreadSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

static void* Spin(void* unused) {
  (void)unused;
  const double start = ThreadSeconds();
  volatile unsigned state = 1;
  while (ThreadSeconds() - start < share) {
    for (int i = 0; i < 20000; ++i) state = state * 1664525u + 1013904223u;
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: parallel_spin THREADS MS\n", stderr);
    return 2;
  }
  const int threads = atoi(argv[1]);
  if (threads < 1 || threads > 1024) return 2;
  share = atof(argv[2]) / 1000.0 / threads;
  pthread_t* ids = calloc((size_t)threads, sizeof *ids);
  if (ids == NULL) return 1;
  for (int i = 0; i < threads; ++i) {
    if (pthread_create(&ids[i], NULL, Spin, NULL) != 0) return 1;
  }
  for (int i = 0; i < threads; ++i) pthread_join(ids[i], NULL);
  free(ids);
  return 0;
}
