#!/usr/bin/env python3
"""The README's mix of 2,000 drawings (bench/make_drawings.py) cut four ways, side by
side in one run, on one core (taskset -c CORE) and on every core this process may
use: the README's find | xargs -P recipe (a quelb process a drawing), quelb-batch,
a Python loop over quelb.cut (reading VKT_TEMP.TXT, writing TEMP.TXT), and
examples/dask_batch.py on a local cluster (one worker process a core; its time
includes starting and stopping the cluster). There are RUNS rounds (default 3); each
runs every way on one core and then on all cores, in turn, so that the machine's drift
falls on all of them alike. The table gives the best and the median wall time and
drawings a second. After every run each TEMP.TXT is compared with the recipe's.

Beside them, a parallel spinner (bench/parallel_spin.c): threads that share
quelb-batch's one-core processor time of the round as pure computation, with no lock,
file or memory between them. Its all-cores figure is the most any batch of that size
can make of these cores; on a virtual machine whose cores are shared with other guests
it can be well below the cores' count.

Each round also starts a trivial program (int main() {}, linked statically and
dynamically) on one core and on all cores: the floor that any way's process start
stands on.

Then the Python module's cost per call against the C interface's, on the bundled
example.

    bench/many_drawings.py [BUILD_DIR]        # default build/, built beforehand

Environment: RUNS, CORE (the core of the one-core runs, default the last one
allowed), COUNT (drawings, default 2000), CALLS (calls of the per-call timing,
default 20000; seven rounds of each), DASK (0 leaves the Dask way out)."""
import hashlib
import os
import pathlib
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
RECIPE = r"""find "$1" -name VKT_TEMP.TXT -printf '%h\0' |
  xargs -0 -n 1 -P "$(nproc)" sh -c '
    cd "$1" && report=$(quelb) ||
      printf "%s: %s\n" "$1" "$(printf %s "$report" | tr -d "\r\n")"' sh"""
PYTHON_LOOP = r"""
import pathlib, sys, quelb
failed = 0
for line in sys.stdin:
    folder = pathlib.Path(line.rstrip("\n"))
    result = quelb.cut((folder / "VKT_TEMP.TXT").read_bytes())
    if result.output is not None:
        (folder / "TEMP.TXT").write_bytes(result.output)
    else:
        failed += 1
        print("%s: %s" % (folder, result.report.replace("\r", "").replace("\n", "")))
"""


def outputs_digest(root):
    digest = hashlib.sha256()
    for temp in sorted(root.rglob("TEMP.TXT")):
        digest.update(str(temp.relative_to(root)).encode() + b"\0" + temp.read_bytes())
    return digest.hexdigest()


def clear_outputs(root):
    for temp in root.rglob("TEMP.TXT"):
        temp.unlink()


SPINNER = "parallel spinner"
TRIVIAL = ("static int main() {}", "dynamic int main() {}")


def timed(command, cpus, stdin, env, cwd, root):
    """One run of command on cpus, after clearing root's outputs and writing the
    clearing out to the disk (so that the file system's own work for the clearing falls
    to no run); its wall time, its processor time and its lines on standard output."""
    if root is not None:
        clear_outputs(root)
        os.sync()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.perf_counter()
    run = subprocess.run(["taskset", "-c", ",".join(map(str, cpus))] + command, input=stdin,
                         capture_output=True, text=True, env=env, cwd=cwd, check=False)
    wall = time.perf_counter() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, len(run.stdout.splitlines())


def scaling(times, way, cores):
    """The all-cores rate against cores x the one-core rate: best against best, and the
    median of the rounds' own ratios."""
    one, many = times[(way, 0)], times[(way, 1)]
    rounds = [a / (cores * b) for a, b in zip(one, many)]
    return min(one) / (cores * min(many)), statistics.median(rounds)


def time_ways(ways, settings, runs, count, root, env, work, spin, trivial):
    """RUNS rounds of every way on each setting in turn, then the spinner and the
    trivial programs; each one's walls by (name, setting), and quelb-batch's one-core
    processor times. None when a way's outputs or failures differ from the first run's."""
    times = {(way, index): [] for way in list(ways) + [SPINNER, *TRIVIAL] for index in (0, 1)}
    batch_cpu = []
    reference = None
    for _ in range(runs):
        for way, (command, stdin) in ways.items():
            for index, (_, cpus) in enumerate(settings):
                wall, cpu, failures = timed(
                    [str(len(cpus)) if part == "CORES" else part for part in command],
                    cpus, stdin, env, work, root)
                times[(way, index)].append(wall)
                digest = outputs_digest(root)
                reference = reference or digest
                if digest != reference or failures != count - count * 1980 // 2000:
                    print("  %s: outputs or failures differ (%d failures)" % (way, failures))
                    return None
                if way == "quelb-batch" and index == 0:
                    batch_cpu.append(cpu)
        # The spinner shares quelb-batch's one-core processor time of this round.
        for index, (_, cpus) in enumerate(settings):
            wall, _, _ = timed([str(spin), str(len(cpus)), "%.3f" % (batch_cpu[-1] * 1000)],
                               cpus, None, env, work, None)
            times[(SPINNER, index)].append(wall)
            for name, program in zip(TRIVIAL, trivial):
                times[(name, index)].append(timed([str(program)], cpus, None, env, work, None)[0])
    return times, batch_cpu


def print_table(ways, settings, times, batch_cpu, count):
    for index, (label, _) in enumerate(settings):
        print("\n%s" % label)
        for way in list(ways) + [SPINNER]:
            walls = times[(way, index)]
            best, median = min(walls), statistics.median(walls)
            print("  %-28s %7.3f s (%6.3f s)  %7.0f (%7.0f) drawings a second"
                  % (way, best, median, count / best, count / median))
        for name in TRIVIAL:
            walls = times[(name, index)]
            print("  %-28s %7.4f s (%6.4f s)" % (name, min(walls), statistics.median(walls)))
    cores = len(settings[1][1])
    print("\nall cores against cores x one core, best against best (median of the rounds' "
          "ratios): quelb-batch %.2f (%.2f), %s %.2f (%.2f); quelb-batch's one-core processor "
          "time %.0f ms (median)"
          % (*scaling(times, "quelb-batch", cores), SPINNER, *scaling(times, SPINNER, cores),
             statistics.median(batch_cpu) * 1000))


def print_call_overhead(build, work, core, python, env, calls):
    """The Python module's cost per call against the C interface's on the bundled
    example: seven rounds of each, in turn; the fastest of each counts (the least
    disturbed)."""
    example = SOURCE / "examples" / "VKT_TEMP.TXT"
    loop = work / "c_api_loop"
    subprocess.run(["cc", "-O2", "-o", str(loop), str(SOURCE / "bench" / "c_api_loop.c"),
                    "-I", str(SOURCE / "include"), "-I", str(build / "include"),
                    str(build / "libquelb.a"), "-lstdc++", "-lm"], check=True)
    taskset = ["taskset", "-c", str(core)]
    python_loop = ("import time, quelb\n"
                   "data = open(%r, 'rb').read()\n"
                   "start = time.perf_counter()\n"
                   "for _ in range(%d): quelb.cut(data)\n"
                   "print((time.perf_counter() - start) * 1e6 / %d)") % (str(example), calls, calls)
    c_calls, py_calls = [], []
    for _ in range(7):
        c_calls.append(float(subprocess.run(taskset + [str(loop), str(example), str(calls)],
                                            capture_output=True, text=True, check=True).stdout))
        py_calls.append(float(subprocess.run(taskset + [python, "-c", python_loop],
                                             capture_output=True, text=True, env=env,
                                             check=True).stdout))
    c_call, py_call = min(c_calls), min(py_calls)
    print("\nper call on the bundled example (%d calls, best of 7 rounds, one core): C interface "
          "%.1f us (median %.1f), Python quelb.cut %.1f us (median %.1f), the module's overhead %.1f us"
          % (calls, c_call, statistics.median(c_calls), py_call, statistics.median(py_calls),
             py_call - c_call))


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else SOURCE / "build").resolve()
    runs = int(os.environ.get("RUNS", "3"))
    count = int(os.environ.get("COUNT", "2000"))
    calls = int(os.environ.get("CALLS", "20000"))
    allowed = sorted(os.sched_getaffinity(0))
    core = int(os.environ.get("CORE", str(allowed[-1])))
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    env = dict(os.environ, PATH="%s:%s" % (build, os.environ["PATH"]),
               PYTHONPATH=str(build / "python"))
    env.pop("NO87", None)

    work = pathlib.Path(tempfile.mkdtemp(prefix="quelb-many-drawings-"))
    try:
        root = work / "drawings"
        listing = subprocess.run([sys.executable, str(SOURCE / "bench" / "make_drawings.py"),
                                  str(root), str(count)], capture_output=True, text=True,
                                 check=True).stdout
        ways = {
            "xargs recipe": (["sh", "-c", RECIPE, "sh", str(root)], None),
            "quelb-batch": ([str(build / "quelb-batch")], listing),
            "Python loop over quelb.cut": ([python, "-c", PYTHON_LOOP], listing),
            "Dask local cluster": (
                [python, str(SOURCE / "examples" / "dask_batch.py"), "--local", "CORES",
                 "--chunk", "50", "-"], listing),
        }
        if os.environ.get("DASK") == "0":
            del ways["Dask local cluster"]
        spin = work / "parallel_spin"
        subprocess.run(["cc", "-O2", "-static", "-pthread", "-o", str(spin),
                        str(SOURCE / "bench" / "parallel_spin.c")], check=True)
        (work / "trivial.c").write_text("int main(void) { return 0; }\n")
        trivial = [work / "trivial_static", work / "trivial_dynamic"]
        for program, flags in zip(trivial, (["-static"], [])):
            subprocess.run(["cc", "-O2", *flags, "-o", str(program), str(work / "trivial.c")],
                           check=True)
        print("machine: %d cores allowed, load %s" % (len(allowed), open("/proc/loadavg").read().split()[:3]))
        print("%d drawings, %d rounds; each round runs every way on one core and then on all "
              "cores, in turn; wall time best (median), drawings a second best (median)"
              % (count, runs))
        settings = (("one core (taskset -c %d)" % core, [core]), ("all %d cores" % len(allowed), allowed))
        timings = time_ways(ways, settings, runs, count, root, env, work, spin, trivial)
        if timings is None:
            return 1
        print_table(ways, settings, *timings, count)
        print_call_overhead(build, work, core, python, env, calls)
        print("load after: %s" % open("/proc/loadavg").read().split()[:3])
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
