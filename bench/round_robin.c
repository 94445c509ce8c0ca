/* Whole runs of several commands, interleaved: each round starts every command once,
 * in the order given (every other round in the reverse order, so that no command
 * always follows the same one), and waits for it; a command's time is the wall time from its
 * spawn to its end. A round's time for a command is divided by the same round's time
 * for each reference command (the first REFS of them), so that a slower or busier
 * moment of the machine weighs on both sides of a ratio alike; the median of those
 * per-round ratios is printed, with the median time and the median of the minor page
 * faults (from the child's resource usage).
 *
 *   round_robin [-c CPU] [-w WARMUP] [-n ROUNDS] [-r REFS] COMMAND...
 *   COMMAND:  LABEL:FOLDER:PROGRAM[:NAME=VALUE...]
 *
 * Each command runs in its FOLDER with standard input, output and error on /dev/null,
 * in the harness's environment without NO87, plus the NAME=VALUE settings given. -c
 * pins the harness, and with it every command, to one processor. A command that ends
 * otherwise than with status 0 or 255 stops the harness (its status is in the report).
 * Defaults: 20 warm-up rounds, 200 timed rounds, one reference. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

struct command {
  char *label;
  char *folder;
  char *program;
  char **environment;
  posix_spawn_file_actions_t actions;
  double *seconds; /* one per timed round */
  double *faults;
};

static void fail(const char *what) {
  perror(what);
  exit(2);
}

/* The harness's environment without NO87, then the command's own settings. */
static char **environment_for(char **settings, int count) {
  int kept = 0;
  for (char **e = environ; *e != NULL; ++e) ++kept;
  char **result = calloc((size_t)(kept + count + 1), sizeof *result);
  if (result == NULL) fail("calloc");
  int n = 0;
  for (char **e = environ; *e != NULL; ++e) {
    if (strncmp(*e, "NO87=", 5) != 0) result[n++] = *e;
  }
  for (int k = 0; k < count; ++k) result[n++] = settings[k];
  return result;
}

static void parse_command(struct command *c, char *text, int rounds) {
  char *fields[64];
  int count = 0;
  for (char *field = strtok(text, ":"); field != NULL && count < 64; field = strtok(NULL, ":")) {
    fields[count++] = field;
  }
  if (count < 3) {
    fprintf(stderr, "round_robin: a command is LABEL:FOLDER:PROGRAM[:NAME=VALUE...]\n");
    exit(2);
  }
  c->label = fields[0];
  c->folder = fields[1];
  c->program = fields[2];
  c->environment = environment_for(fields + 3, count - 3);
  c->seconds = calloc((size_t)rounds, sizeof(double));
  c->faults = calloc((size_t)rounds, sizeof(double));
  if (c->seconds == NULL || c->faults == NULL) fail("calloc");
  if (posix_spawn_file_actions_init(&c->actions) != 0) fail("posix_spawn_file_actions_init");
  posix_spawn_file_actions_addopen(&c->actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&c->actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&c->actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn_file_actions_addchdir_np(&c->actions, c->folder) != 0) {
    fail("posix_spawn_file_actions_addchdir_np");
  }
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* One run of the command: its wall time, and its minor faults in *faults. */
static double run_once(struct command *c, double *faults) {
  char *argv[] = {c->program, NULL};
  pid_t pid;
  const double start = now();
  const int error = posix_spawn(&pid, c->program, &c->actions, NULL, argv, c->environment);
  if (error != 0) {
    errno = error;
    fail(c->program);
  }
  int status;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) fail("wait4");
  }
  const double seconds = now() - start;
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 255)) {
    fprintf(stderr, "round_robin: %s ended with status %#x\n", c->label, (unsigned)status);
    exit(2);
  }
  *faults = (double)usage.ru_minflt;
  return seconds;
}

static int by_value(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

static double median(double *values, int n) {
  qsort(values, (size_t)n, sizeof *values, by_value);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char **argv) {
  int cpu = -1, warmup = 20, rounds = 200, references = 1, option;
  while ((option = getopt(argc, argv, "c:w:n:r:")) != -1) {
    switch (option) {
      case 'c': cpu = atoi(optarg); break;
      case 'w': warmup = atoi(optarg); break;
      case 'n': rounds = atoi(optarg); break;
      case 'r': references = atoi(optarg); break;
      default: return 2;
    }
  }
  const int count = argc - optind;
  if (count < 1 || rounds < 1 || references < 1 || references > count) {
    fprintf(stderr, "usage: round_robin [-c CPU] [-w WARMUP] [-n ROUNDS] [-r REFS] COMMAND...\n");
    return 2;
  }
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) fail("sched_setaffinity");
  }
  struct command *commands = calloc((size_t)count, sizeof *commands);
  if (commands == NULL) fail("calloc");
  for (int k = 0; k < count; ++k) parse_command(&commands[k], argv[optind + k], rounds);

  for (int round = -warmup; round < rounds; ++round) {
    for (int step = 0; step < count; ++step) {
      const int k = round % 2 == 0 ? step : count - 1 - step;
      double faults;
      const double seconds = run_once(&commands[k], &faults);
      if (round >= 0) {
        commands[k].seconds[round] = seconds;
        commands[k].faults[round] = faults;
      }
    }
  }

  double *ratios = calloc((size_t)rounds, sizeof *ratios);
  if (ratios == NULL) fail("calloc");
  printf("%-24s %10s %7s", "command", "median ms", "faults");
  for (int r = 0; r < references; ++r) printf(" %12.12s", commands[r].label);
  printf("\n");
  for (int k = 0; k < count; ++k) {
    printf("%-24s", commands[k].label);
    for (int r = 0; r < references; ++r) {
      for (int round = 0; round < rounds; ++round) {
        ratios[round] = commands[k].seconds[round] / commands[r].seconds[round];
      }
      if (r == 0) {
        double *copy = calloc((size_t)rounds, sizeof *copy);
        if (copy == NULL) fail("calloc");
        memcpy(copy, commands[k].seconds, (size_t)rounds * sizeof *copy);
        printf(" %10.3f %7.0f", median(copy, rounds) * 1e3, median(commands[k].faults, rounds));
        free(copy);
      }
      printf(" %12.2f", median(ratios, rounds));
    }
    printf("\n");
  }
  return 0;
}
