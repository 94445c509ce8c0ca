"""examples/dask_batch.py on a real cluster on this machine (a scheduler and two
worker processes, started and stopped by the script): 500 drawings of the README's
mix, every TEMP.TXT compared with a quelb run in a copy of the same folder, the
failures' lines, and the status."""
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from quelb_runs import QUELB, SOURCE  # noqa: E402

sys.path.insert(0, str(SOURCE / "bench"))
import make_drawings  # noqa: E402


def write_mix(root, count):
    folders = []
    for i, drawing in enumerate(make_drawings.mix(count)):
        folder = root / ("site%02d" % (i // 100)) / ("d%03d" % (i % 100))
        folder.mkdir(parents=True)
        (folder / "VKT_TEMP.TXT").write_bytes(drawing)
        folders.append(folder)
    return folders


def test_dask_batch_writes_what_quelb_writes(tmp_path):
    batch, reference = tmp_path / "batch", tmp_path / "reference"
    folders = write_mix(batch, 500)
    shutil.copytree(batch, reference)
    env = {k: v for k, v in os.environ.items() if k != "NO87"}
    run = subprocess.run(
        [sys.executable, str(SOURCE / "examples" / "dask_batch.py"), "--local", "2", "--chunk", "20", "-"],
        input="".join("%s\n" % f for f in folders), capture_output=True, text=True, env=env,
        timeout=300, check=False)
    assert run.returncode == 1, run.stderr
    assert "dask_batch: 500 drawings, 5 failed" in run.stderr

    expected_lines = []
    for folder in folders:
        twin = reference / folder.relative_to(batch)
        quelb = subprocess.run([QUELB], cwd=twin, env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, check=False)
        if quelb.returncode != 0:
            report = quelb.stdout.decode("ascii").replace("\r", "").replace("\n", "")
            expected_lines.append("%s: %s" % (folder, report))
            assert not (folder / "TEMP.TXT").exists()
        else:
            assert (folder / "TEMP.TXT").read_bytes() == (twin / "TEMP.TXT").read_bytes(), folder
    assert sorted(run.stdout.splitlines()) == sorted(expected_lines)
