#!/usr/bin/env python3
"""Writes the README's mix of 2,000 drawings, one folder each, in 20 folders of 100:
1400 copies of examples/VKT_TEMP.TXT, 300 copies moved elsewhere on the plane, 280
grids of 5 by 5 up to 20 by 20 lines and 20 drawings with a line of three numbers.

    bench/make_drawings.py DIR [COUNT]

COUNT (default 2000) scales the mix; the folders are DIR/siteNN/dNNN. Prints the
folders, one a line, on standard output."""
import pathlib
import sys

SOURCE = pathlib.Path(__file__).resolve().parent.parent


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def moved(example, dx, dy):
    lines = []
    for line in example.decode("ascii").split("\r\n")[:-1]:
        if line.startswith(" "):
            x1, y1, x2, y2 = (float(v) for v in line.split(" ")[1:5])
            line = " %g %g %g %g" % (x1 + dx, y1 + dy, x2 + dx, y2 + dy)
        lines.append(line)
    return crlf(lines)


def grid(n):
    lines = ["hd", "lc1"]
    for k in range(1, n + 1):
        lines.append(" 0 %d %d %d" % (k, n + 1, k))
        lines.append(" %d 0 %d %d" % (k, k, n + 1))
    return crlf(lines)


def mix(count):
    example = (SOURCE / "examples" / "VKT_TEMP.TXT").read_bytes()
    copies, shifted, grids = count * 1400 // 2000, count * 300 // 2000, count * 280 // 2000
    broken = count - copies - shifted - grids
    drawings = [example] * copies
    drawings += [moved(example, 100 + 7 * i, -50 - 3 * i) for i in range(shifted)]
    drawings += [grid(5 + i % 16) for i in range(grids)]
    drawings += [crlf(["hd", " 0 0 4 4", " %d 2 3" % i]) for i in range(broken)]
    return drawings


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 2000
    for i, drawing in enumerate(mix(count)):
        folder = root / ("site%02d" % (i // 100)) / ("d%03d" % (i % 100))
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "VKT_TEMP.TXT").write_bytes(drawing)
        print(folder)


if __name__ == "__main__":
    main()
