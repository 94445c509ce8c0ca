"""The module quelb against the built programs: cut, run_folder, pieces and check
give what quelb and quelb-check give; wrong argument types are TypeErrors; calls
from many threads at once give what single calls give."""
import concurrent.futures
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import quelb  # noqa: E402
from quelb_runs import SOURCE, crlf, quelb_check_run, quelb_run  # noqa: E402

EXAMPLE = (SOURCE / "examples" / "VKT_TEMP.TXT").read_bytes()
EXAMPLE_OUTPUT = (SOURCE / "examples" / "TEMP.TXT").read_bytes()

DRAWINGS = {
    "example": EXAMPLE,
    "empty": b"",
    "lf_line_ends": EXAMPLE.replace(b"\r", b""),
    "three_numbers": crlf("hd", " 0 0 4 4", " 1 2 3"),
    "type_mismatch": crlf(" 1.5% 0 1 1"),
    "overlap_on_slope": crlf(" 0 0 2 2", " 1 1 3 3"),
    "more_than_3000_lines": crlf(*[" 0 0 1 1"] * 3001),
}


@pytest.mark.parametrize("name", sorted(DRAWINGS))
@pytest.mark.parametrize("software", [False, True])
def test_cut_gives_the_programs_bytes_report_and_status(name, software):
    drawing = DRAWINGS[name]
    result = quelb.cut(drawing, software=software)
    assert tuple(result) == quelb_run(drawing, software)
    assert (result.output, result.report, result.status) == tuple(result)


def test_a_failure_report_is_the_console_text():
    result = quelb.cut(DRAWINGS["three_numbers"])
    assert result == quelb.Result(
        None, "\r\nIllegal function call in module QUELB    at address 1F6A:017C\r\n", 255)


def test_run_folder_writes_temp_txt_as_quelb(tmp_path):
    (tmp_path / "VKT_TEMP.TXT").write_bytes(EXAMPLE)
    assert quelb.run_folder(tmp_path) == (None, None, 0)
    assert (tmp_path / "TEMP.TXT").read_bytes() == EXAMPLE_OUTPUT
    assert quelb.run_folder(str(tmp_path), software=True).status == 0
    missing = quelb.run_folder(tmp_path / "missing")
    assert missing == (None, "\r\nPath not found in module QUELB    at address 1F6A:005A\r\n", 255)


def test_pieces_are_every_piece_of_the_cut():
    pieces = quelb.pieces(EXAMPLE)
    assert len(pieces) == 95
    assert pieces[0] == (-2.0, -0.5, 2.0, -0.5)  # the first record of TEMP.TXT
    assert all(len(p) == 4 and p[0] <= p[2] for p in pieces)
    assert quelb.pieces(EXAMPLE, software=True) == pieces
    assert quelb.pieces(b"") == []
    with pytest.raises(quelb.QuelbError, match="^Overflow in module QUELB    at address 1F6A:0250$"):
        quelb.pieces(DRAWINGS["overlap_on_slope"])


@pytest.mark.parametrize("name", sorted(DRAWINGS))
def test_check_gives_quelb_checks_findings(name):
    drawing = DRAWINGS[name]
    lines, _ = quelb_check_run(drawing)
    findings = quelb.check(drawing)
    shown = ["VKT_TEMP.TXT%s: %s: %s" % (":%d" % f.line if f.line else "", f.kind, f.text)
             for f in findings]
    assert shown == lines[: len(findings)]
    assert all(f.kind in ("warning", "error") for f in findings)


def test_check_finds_the_short_line():
    assert quelb.check(DRAWINGS["three_numbers"])[0][:2] == (3, "error")
    assert quelb.check(EXAMPLE) == []


@pytest.mark.parametrize("call", [
    lambda: quelb.cut("hd\r\n"),
    lambda: quelb.cut(None),
    lambda: quelb.cut(EXAMPLE, software="yes"),
    lambda: quelb.cut(EXAMPLE, software=1),
    lambda: quelb.cut(EXAMPLE, True),
    lambda: quelb.run_folder(42),
    lambda: quelb.pieces([1, 2]),
    lambda: quelb.check(3.5),
])
def test_wrong_argument_types_are_type_errors(call):
    with pytest.raises(TypeError):
        call()


def test_bytes_like_objects_are_drawings():
    assert quelb.cut(bytearray(EXAMPLE)).output == EXAMPLE_OUTPUT
    assert quelb.cut(memoryview(EXAMPLE)).output == EXAMPLE_OUTPUT


def test_threads_at_once_get_what_single_calls_give():
    drawings = list(DRAWINGS.values()) * 20
    expected = [quelb.cut(d) for d in drawings]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        assert list(pool.map(quelb.cut, drawings)) == expected


def test_version():
    assert quelb.__version__.count(".") == 2
