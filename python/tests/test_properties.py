"""A property test: on generated drawings the module gives what the built quelb
gives (TEMP.TXT, console text, status) in both arithmetics, its pieces begin with the
records of that TEMP.TXT, and its findings are quelb-check's."""
import math
import pathlib
import re
import struct
import sys

from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import quelb  # noqa: E402
from quelb_runs import quelb_check_run, quelb_run  # noqa: E402

# Numbers as drawings write them: small integers (many crossings and shared ends),
# decimals, exponents, and now and then a form quelb reads otherwise.
NUMBER = st.one_of(
    st.integers(-20, 20).map(str),
    st.decimals(-100, 100, places=2, allow_nan=False).map(lambda d: str(d.normalize())),
    st.sampled_from(["1.5E+07", "-.25", ".5", "1E+39", "1.5%", "", "7cm", "1e-40"]),
)
COORDINATE = st.tuples(NUMBER, NUMBER, NUMBER, NUMBER).map(lambda n: " " + " ".join(n))
LINE = st.one_of(
    COORDINATE, COORDINATE, COORDINATE,
    st.sampled_from(["hd", "lc 1", "lc2", "", "0 0 8 8", "  1 2 3 4"]),
    st.tuples(NUMBER, NUMBER, NUMBER).map(lambda n: " " + " ".join(n)),
)
END = st.sampled_from(["\r\n"] * 8 + ["\n", "\r", "\x1a"])
DRAWING = st.lists(st.tuples(LINE, END), max_size=40).map(
    lambda lines: "".join(line + end for line, end in lines).encode("ascii"))


# A number of an output record: its sign position (a blank or a minus sign), then
# digits and a point, and an exponent.
RECORD_NUMBER = re.compile(r"[ -](?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[ED][+-][0-9]+)?")


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def record_numbers(record):
    numbers = [float(n) for n in RECORD_NUMBER.findall(record.decode("ascii"))]
    assert len(numbers) == 4, record
    return numbers


@settings(max_examples=200, deadline=None, database=None,
          suppress_health_check=[HealthCheck.too_slow])
@given(drawing=DRAWING, software=st.booleans())
def test_the_module_is_the_program(drawing, software):
    result = quelb.cut(drawing, software=software)
    assert tuple(result) == quelb_run(drawing, software)
    if result.status == 0:
        pieces = quelb.pieces(drawing, software=software)
        assert all(p == tuple(single(v) for v in p) for p in pieces)
        records = result.output.split(b"\r\n")[2:41:2]
        assert len(records) == 20
        # The output's records are the first 20 pieces, to the seven digits its number
        # texts keep; four zeros where there are fewer.
        for k, record in enumerate(records):
            piece = pieces[k] if k < len(pieces) else (0.0, 0.0, 0.0, 0.0)
            for written, value in zip(record_numbers(record), piece):
                assert math.isclose(written, value, rel_tol=1e-6, abs_tol=1e-45), (record, piece)


@settings(max_examples=100, deadline=None, database=None,
          suppress_health_check=[HealthCheck.too_slow])
@given(drawing=DRAWING)
def test_the_findings_are_quelb_checks(drawing):
    lines, _ = quelb_check_run(drawing)
    findings = quelb.check(drawing)
    shown = ["VKT_TEMP.TXT%s: %s: %s" % (":%d" % f.line if f.line else "", f.kind, f.text)
             for f in findings]
    assert shown == lines[: len(findings)]
