"""The built quelb and quelb-check as processes, in fresh temporary folders, for the
tests to hold the module to."""
import os
import pathlib
import subprocess
import tempfile

QUELB = os.environ["QUELB_BINARY"]
QUELB_CHECK = os.environ["QUELB_CHECK_BINARY"]
SOURCE = pathlib.Path(os.environ["QUELB_SOURCE_DIR"])


def environment(software):
    env = {k: v for k, v in os.environ.items() if k != "NO87"}
    if software:
        env["NO87"] = ""
    return env


def quelb_run(drawing, software=False):
    """(output or None, stdout text or None, status) of quelb on the drawing."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder)
        (path / "VKT_TEMP.TXT").write_bytes(drawing)
        run = subprocess.run([QUELB], cwd=folder, env=environment(software),
                             stdin=subprocess.DEVNULL, capture_output=True, check=False)
        output = path / "TEMP.TXT"
        return (output.read_bytes() if output.exists() else None,
                run.stdout.decode("ascii") or None, run.returncode)


def quelb_check_run(drawing):
    """(stdout lines, status) of quelb-check on the drawing."""
    with tempfile.TemporaryDirectory() as folder:
        (pathlib.Path(folder) / "VKT_TEMP.TXT").write_bytes(drawing)
        run = subprocess.run([QUELB_CHECK], cwd=folder, stdin=subprocess.DEVNULL,
                             capture_output=True, check=False)
        return run.stdout.decode("utf-8").splitlines(), run.returncode


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")
