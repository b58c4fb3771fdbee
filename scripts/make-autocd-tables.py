#!/usr/bin/env python3
"""Writes src/course/CsAutoCdTables.inc, the built-in allocation tables of the
automatic control descriptions, from the row lists below.

Each line: the map symbols of consecutive rows that share their values, a
colon, the column-D candidates in slot order ("no column-D symbol" for none),
a semicolon, the drag type and, when it is not None, "/" and the click type.
Run from the repository root: python3 scripts/make-autocd-tables.py
"""
import pathlib

ISOM_2000 = """
- 101.000, 102.000, 103.000: 1.009 1.002 1.012 1.003 1.001 1.011; None
- 104.000: 1.012 1.003; None
- 106.000, 106.001, 106.002, 106.003: 1.004 1.005; FootSide
- 107.000, 108.000, 108.001: 1.006; End
- 109.000: 1.007; End
- 110.000: 1.008; End
- 111.000: 1.009; FootSide / Top
- 112.000, 113.000: 1.010; FootSide
- 114.000: 1.012; Side
- 115.000: 1.013; Edge
- 116.000: 1.014; Edge
- 117.000, 117.001: 1.015; Edge
- 118.000: 1.016; Side
- 201.000, 201.001: 2.001; FootSide / Foot
- 202.000: 2.002; FootSide / Foot
- 203.000, 203.001: 2.001; FootSide / Foot
- 203.002: 2.001; None / Foot
- 204.000: 1.014; Edge
- 205.000: 2.003; None
- 206.000, 207.000: 2.004; Side
- 208.000, 208.001: 2.005; Edge
- 209.000: 2.006; Side
- 210.000, 210.001: 2.007; Edge
- 211.000: 4.004; Part
- 212.000, 212.001: 2.008; Part
- 301.000: 3.001; Edge
- 302.000: 3.002; Edge
- 303.000: 3.003; Edge
- 304.000, 304.001, 304.002, 304.003: 3.004; Side
- 305.000, 305.001, 305.002, 306.000: 3.004; End
- 307.000: 3.005; End
- 308.000: 3.006; End
- 309.000, 309.001, 310.000: 3.007 3.008; Edge
- 310.001: 3.007; Edge
- 311.000: 3.007 3.008; Edge
- 312.000: 3.009; Side
- 313.000: 3.010; Edge
- 314.000: 3.011; Side
- 401.000: 4.001 4.003 4.004; Edge
- 402.000: 4.002; Edge
- 403.000: 4.001 4.003 4.004; Edge
- 404.000: 4.002; Edge
- 405.000: 4.003 4.008; Edge
- 406.000, 406.001: 4.005 4.008; Side
- 408.000, 408.001, 409.000, 409.001, 409.002: 4.005; CornerOutside
- 410.000, 410.001, 421.000, 421.001: 4.005 4.006; CornerOutside
- 412.000, 413.000: 4.001; CornerOutside
- 414.000, 415.000: 4.001 4.003; CornerOutside
- 416.000: 4.007; CornerOutside
- 418.000: 4.010 6.001; Side
- 419.000: 4.009 6.002; Side
- 420.000: 4.009; Side
- 501.000, 501.001, 502.000, 502.001, 503.000, 503.001: 5.001; None
- 504.000: 5.001; End
- 505.000, 506.000, 506.001, 506.002, 506.003, 506.004, 529.004, 507.000, 508.000: 5.002; End
- 509.000: 5.003; End
- 512.000, 512.001: 5.004; End
- 516.000, 517.000: 5.005 5.006; End
- 518.000, 518.001: 5.007; End
- 519.000, 519.001, 519.002, 520.000, 521.000, 521.001, 521.003: 5.008; CornerOutside
- 522.000, 523.000, 524.000: 5.009; CornerOutside
- 525.000: 5.010; Side
- 526.000, 526.001: 5.011; CornerOutside
- 526.002: 5.023; CornerOutside
- 526.003, 526.004: 5.011; CornerOutside
- 526.005: 5.023; CornerOutside
- 529.000, 529.001: 5.012; CornerOutside
- 529.002, 529.003: 5.024; CornerOutside
- 529.005, 529.006: 5.012; CornerOutside
- 530.000, 530.001: 5.013; Side
- 533.000, 534.000: 5.014; None
- 535.000: 5.015; Side
- 536.000: 5.015 5.016; Side
- 537.000: 5.017; Side
- 538.000: 5.018; Side
- 539.000: 6.002 6.001; Side
- 540.000: 6.001 6.002 4.010; Side"""

ISOM_2017 = """
- 101.000: 1.009 1.002 1.012 1.003 1.001 1.011; None
- 101.001: 1.012 1.003; None
- 101.002: 1.009; None
- 101.003: 1.012; None
- 102.000: 1.009 1.002 1.012 1.003 1.001 1.011; None
- 102.001: 1.009; None
- 102.002: 1.012; None
- 102.003, 103.000: 1.009 1.002 1.012 1.003 1.001 1.011; None
- 103.001: 1.012 1.003; None
- 103.002: 1.009; None
- 103.003: 1.012; None
- 104.000, 104.001, 104.002, 104.003, 104.004, 104.004: 1.004 1.005; FootSide
- 105.000, 105.001, 106.000: 1.006; End
- 106.001: 1.006; FootSide
- 107.000: 1.007; End
- 108.000: 1.008; End
- 109.000, 110.000: 1.010; FootSide
- 111.000: 1.013; Edge
- 112.000: 1.014; Edge
- 113.000, 113.001, 113.002, 113.003, 113.004, 114.000, 114.001: 1.015; Edge
- 115.000: 1.016 5.019 6.001; Side
- 201.000, 201.001, 201.002, 201.003, 201.004, 201.005, 201.006, 202.000, 202.001, 202.002, 202.003: 2.001 2.009; FootSide / Foot
- 203.000: 1.014; Edge
- 203.001: 2.003; None
- 204.000, 204.001, 205.000: 2.004; Side
- 206.000: 2.002; Side
- 207.000: 2.006; Side
- 208.000, 208.001, 208.002, 208.003, 208.003, 208.004, 209.000: 2.005; Edge
- 210.000, 210.001, 210.002, 210.003, 211.000, 212.000: 2.007; Edge
- 213.000: 4.001; Part
- 214.000: 2.008; Part
- 215.000: 2.009; Part
- 301.000, 301.001: 3.001 3.002 3.004; Edge
- 301.002: 3.001 3.004; Edge
- 301.003: 3.002; Edge
- 301.004, 301.005: 3.001 3.002 3.004; Edge
- 302.000, 302.001, 302.002, 302.003, 302.004: 3.002; Edge
- 303.000: 3.003; Edge
- 304.000, 305.000: 3.004; End
- 306.000: 3.005; End
- 307.000, 307.001, 307.002, 308.000, 308.001: 3.007 3.008; Edge
- 309.000: 3.006; Edge
- 310.000, 310.001: 3.007 3.008; Edge
- 311.000: 3.009 3.011; Side
- 312.000: 3.010; Edge
- 313.000: 6.001; Side
- 401.000: 4.001 4.003 4.004 5.003; Edge
- 402.000, 402.001: 4.002; Edge
- 403.000: 4.001 4.003 4.004 5.003; Edge
- 404.000, 404.001: 4.002; Edge
- 405.000: 4.003 4.008; Edge
- 406.000, 406.001: 4.005 4.008 4.003; Side
- 406.002: 4.006; End
- 407.000: no column-D symbol; Side
- 408.000, 408.001: 4.005 4.003 4.008; CornerOutside
- 408.002: 4.006; End
- 409.000: no column-D symbol; CornerOutside
- 410.000, 410.001: 4.005 4.003 4.008; CornerOutside
- 410.002: 4.006; End
- 411.000: 4.005; CornerOutside
- 411.002: 4.006; End
- 412.000: 4.001 4.003; CornerOutside
- 413.000, 413.100, 414.000, 414.100: 4.001; CornerOutside
- 415.000: 4.001 4.003 4.007; CornerOutside
- 416.000: 4.007 5.003; CornerOutside
- 416.001: 4.007; CornerOutside
- 417.000, 418.000: 4.009; Side
- 419.000: 4.010; Side
- 501.000, 501.001, 501.002: 5.012; CornerInside
- 501.010, 501.011, 501.012, 501.013: 5.001 5.002 5.012; CornerInside
- 501.020, 501.021: 5.012; CornerInside
- 501.030, 501.031, 501.032, 501.033, 501.100: 5.001 5.002 5.012; CornerInside
- 502.000, 502.001, 502.002: 5.001; None
- 503.000: 5.001; End
- 504.000, 505.000, 505.001, 505.002, 505.003, 505.004, 506.000, 507.000: 5.002; End
- 508.000, 508.001, 508.002, 508.003, 508.004, 508.005: 5.003; End
- 509.000, 509.100, 509.200: 5.024; None
- 510.000, 511.000, 511.001: 5.005 5.006; End
- 512.000, 512.001: 5.007 5.004; End
- 512.002: 5.004; End
- 512.100, 512.101, 512.200: 5.007 5.004; End
- 513.100, 513.101, 513.200, 514.000, 515.000: 5.008; CornerOutside
- 516.000, 517.000, 518.000: 5.009; CornerOutside
- 519.000: 5.010; Side
- 520.000, 520.001, 520.002, 520.003, 520.004: 5.023; End
- 521.000, 521.001, 521.002, 521.003: 5.011; CornerOutside
- 522.000, 522.001: 5.021; CornerOutside
- 522.100: 5.011; CornerOutside
- 523.000, 523.001: 5.013; Side
- 524.000: 5.015; Side
- 525.000: 5.015 5.016; Side
- 526.000: 5.017; Side
- 527.000: 5.018; Side
- 528.000, 529.000: 5.014; None
- 530.000: 6.002 5.019 5.020; Side
- 531.000: 6.001 5.020; Side
- 532.000: 5.022; End"""


def sym(text):
    whole, _, frac = text.strip().partition(".")
    return int(whole) * 1000 + int(frac or 0)


def rows(block):
    out = []
    for line in block.strip().splitlines():
        line = line.strip()
        assert line.startswith("- "), line
        symbols, _, rest = line[2:].partition(":")
        cands, _, types = rest.partition(";")
        cands = cands.strip()
        d = [] if cands == "no column-D symbol" else [sym(c) for c in cands.split()]
        assert len(d) <= 6, line
        drag, _, click = types.strip().partition("/")
        drag, click = drag.strip(), (click.strip() or "None")
        for s in symbols.split(","):
            out.append((sym(s), d + [0] * (6 - len(d)), drag, click))
    return out


def emit(name, table):
    lines = ["constexpr TBuiltInRow %s[] = {" % name]
    for m, d, drag, click in table:
        lines.append("    {%d, {%s}, t%s, t%s}," % (m, ", ".join(str(x) for x in d), drag, click))
    lines.append("};")
    return "\n".join(lines)


def main():
    a, b = rows(ISOM_2000), rows(ISOM_2017)
    assert len(a) == 141 and len(b) == 203, (len(a), len(b))
    text = ("// Generated by scripts/make-autocd-tables.py; do not edit.\n"
            + emit("BuiltInIsom2000", a) + "\n" + emit("BuiltInIsom2017", b) + "\n")
    pathlib.Path("src/course/CsAutoCdTables.inc").write_text(text)


if __name__ == "__main__":
    main()
