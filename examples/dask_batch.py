#!/usr/bin/env python3
"""quelb's job in many folders on a Dask cluster, through the Python module quelb.

    examples/dask_batch.py [--scheduler tcp://HOST:8786 | --local N] [--chunk K] FOLDER...
    find drawings -name VKT_TEMP.TXT -printf '%h\\n' | examples/dask_batch.py [...] -

Each folder's VKT_TEMP.TXT is cut and its TEMP.TXT written there, by quelb.run_folder
on a worker, the same bytes as quelb run in that folder. The folders go out in chunks
of K (default 50) so that one task carries many drawings. For each drawing that
fails one line FOLDER: REPORT goes to standard output (the report without its line
ends, as quelb-batch prints it); a summary goes to standard error. Exit status 0 when
every drawing succeeded, 1 when any failed.

--scheduler connects to a running cluster (every worker must see the folders under the
same names: a shared file system); --local N (the default, with N = 2) starts a cluster
of N worker processes on this machine for the run and stops it afterwards.
"""
import argparse
import os
import sys
import time


def run_folders(folders):
    """On a worker: the job in each folder; the number run and the failures."""
    import quelb

    failures = []
    for folder in folders:
        result = quelb.run_folder(folder)
        if result.status != 0:
            failures.append((folder, result.report.replace("\r", "").replace("\n", "")))
    return len(folders), failures


def read_folders(arguments):
    if arguments == ["-"]:
        return [line.rstrip("\n") for line in sys.stdin if line.strip("\n")]
    return arguments


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running scheduler, tcp://HOST:8786")
    where.add_argument("--local", type=int, default=2, metavar="N",
                       help="worker processes of a cluster on this machine (default 2)")
    parser.add_argument("--chunk", type=int, default=50, metavar="K",
                        help="folders a task (default 50)")
    parser.add_argument("folders", nargs="+", help="folders, or - to read them from standard input")
    options = parser.parse_args()

    from distributed import Client, LocalCluster, as_completed

    # Absolute names: a worker's current folder is its own.
    folders = [os.path.abspath(f) for f in read_folders(options.folders)]
    chunks = [folders[i:i + options.chunk] for i in range(0, len(folders), options.chunk)]
    started = time.monotonic()
    cluster = None
    if options.scheduler:
        client = Client(options.scheduler)
    else:
        cluster = LocalCluster(n_workers=options.local, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    done = failed = 0
    try:
        for future in as_completed(client.map(run_folders, chunks, pure=False)):
            count, failures = future.result()
            done += count
            failed += len(failures)
            for folder, report in failures:
                print("%s: %s" % (folder, report), flush=True)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    seconds = time.monotonic() - started
    print("dask_batch: %d drawings, %d failed, %.2f s, %.0f drawings a second"
          % (done, failed, seconds, done / seconds if seconds else 0), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
