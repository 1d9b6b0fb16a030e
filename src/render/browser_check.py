#!/usr/bin/env python3
"""Renders the worked example's picture and page in headless Chromium and reads them back.

  browser_check.py PROGRAM OUTPUT_DIR

For each document: no console message, the hexagram names in the rendered DOM, and from the
screenshot's pixels the six primary bars (solid or split, top line first) and the moving marks
as the cast gave them; at the window's width (360 px as a phone, 1280 px as a desktop) the
document is no wider than the window, and no text drawn or written is under 12 CSS pixels. The
screenshots stay in OUTPUT_DIR for a person to look at. Exits 77 (a skip for CTest) where
Chromium is not installed.
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PRIMARY = (0x1F, 0x2A, 0x44)  # kPrimaryBarColour
MOVING = (0xC6, 0x28, 0x28)  # kMovingMarkColour
# The worked example of the README: 2024-03-01 10:30 in Taipei, coins 877779 from the bottom.
CAST = ["--lines", "877779", "--at", "2024-03-01 10:30"]
BARS = "-----:"  # top line first: yang five times, then the yin first line
MOVING_ROWS = [True, False, False, False, False, False]
SMALLEST_TEXT = 12  # CSS pixels
# Measures the laid-out document once it has loaded, into an attribute of its root that
# --dump-dom shows: its width, the window's, and the smallest text with its size (an SVG's text
# scaled as drawn). No '<' or '&', so that it stands in SVG as in HTML.
MEASURE = """<script nonce="check">addEventListener('load', function () {
  var root = document.documentElement, smallest = [1e9, ''];
  var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (var n = walker.nextNode(); n; n = walker.nextNode()) {
    var el = n.parentElement;
    if (!n.data.trim() || !el || el.closest('title,style,script')) continue;
    if (el.getClientRects().length === 0) continue;
    var size = parseFloat(getComputedStyle(el).fontSize);
    if (el.getScreenCTM) { var m = el.getScreenCTM(); size *= Math.hypot(m.a, m.b); }
    if (size - smallest[0] > 0) continue;
    smallest = [size, n.data.trim().slice(0, 24)];
  }
  var width = Math.max(root.scrollWidth, root.getBoundingClientRect().right,
                       document.body ? document.body.scrollWidth : 0);
  root.setAttribute('data-measure', JSON.stringify(
      {width: width, window: innerWidth, smallest: smallest}));
});</script>
"""
NASTY = ("</script><script>alert('x')</script> <b>&amp;</b> \"quoted\" 'single' ]]> "
         + "問財運如何" * 30)


def fail(message):
    print(f"browser_check: {message}", file=sys.stderr)
    sys.exit(1)


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                fail(f"{path}: PNG of depth {depth}, colour type {colour} not read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    step = 4 if colour == 6 else 3
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def near(pixel, colour, tolerance=16):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def read_bars(rows):
    """The primary bars as '-' (solid) or ':' (split), top first, and which rows are marked."""
    # A bar's inside is its colour exactly: a row without that pixel holds no bar.
    hits = [[x for x, p in enumerate(row) if near(p, PRIMARY)] if PRIMARY in row else []
            for row in rows]
    bands, start = [], None
    for y, xs in enumerate(hits + [[]]):
        if len(xs) >= 10 and start is None:
            start = y
        elif len(xs) < 10 and start is not None:
            bands.append((start, y))
            start = None
    bars, moving = "", []
    for top, bottom in bands:
        xs = hits[(top + bottom) // 2]
        runs = 1 + sum(1 for a, b in zip(xs, xs[1:]) if b - a > 2)
        bars += "-" if runs == 1 else ":" if runs == 2 else "?"
        height = bottom - top
        red = sum(1 for y in range(max(0, top - height), min(len(rows), bottom + height))
                  for p in rows[y] if near(p, MOVING, 40))
        moving.append(red >= 4)
    return bars, moving


def render(browser, document, width, height, png, profile):
    """One start of Chromium: the screenshot, the DOM and the console."""
    args = [browser, "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--hide-scrollbars",
            f"--user-data-dir={profile}", "--enable-logging=stderr", "--v=0",
            f"--window-size={width},{height}", f"--screenshot={png}", "--dump-dom",
            "file://" + document]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    run = subprocess.run(args, capture_output=True, timeout=120)
    if run.returncode != 0 or not os.path.exists(png):
        fail(f"chromium failed on {document}: {run.stderr.decode(errors='replace')[-2000:]}")
    console = [line for line in run.stderr.decode(errors="replace").splitlines()
               if ":CONSOLE" in line]
    return run.stdout.decode(), console


def main():
    program, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    browser = shutil.which("chromium-headless-shell")
    if not browser:
        print("browser_check: skipped: chromium-headless-shell is not installed "
              "(scripts/deps.sh test installs it, with fonts-wqy-zenhei)")
        sys.exit(77)
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, TZ="Asia/Taipei", LC_ALL="C.UTF-8")
    cases = [
        ("worked-example-360.svg", ["--svg"], 360, "天風姤", "澤風大過", None),
        ("worked-example-simplified.svg", ["--svg", "--simplified", "--detail", "--question",
                                           NASTY], 540, "天风姤", "泽风大过", NASTY),
        ("worked-example-1280.html", ["--html"], 1280, "天風姤", "澤風大過", None),
        ("worked-example-360.html", ["--html", "--simplified", "--question", NASTY], 360,
         "天风姤", "泽风大过", NASTY),
    ]
    with tempfile.TemporaryDirectory() as scratch:
        for name, options, width, primary, changed, question in cases:
            document = os.path.join(out, name)
            made = subprocess.run([program, *CAST, *options], env=env, capture_output=True,
                                  stdin=subprocess.DEVNULL, timeout=60)
            if made.returncode != 0:
                fail(f"{name}: shiheng exited {made.returncode}: {made.stderr.decode()}")
            with open(document, "wb") as f:
                f.write(made.stdout)
            # The copy that the browser shows carries the measuring script, allowed by its nonce
            # alone: the page's policy holds for everything else.
            page = made.stdout.decode()
            if name.endswith(".svg"):
                page = page.replace("</svg>\n", MEASURE + "</svg>\n")
            else:
                page = page.replace("default-src 'none';", "default-src 'none'; "
                                    "script-src 'nonce-check';")
                page = page.replace("</body>", MEASURE + "</body>")
            measured = os.path.join(scratch, name)
            with open(measured, "w") as f:
                f.write(page)
            # Down to just past the bars: the pixels are read in Python, and the text is
            # measured in the whole document whatever the window shows of it.
            height = 800
            if name.endswith(".svg"):
                box = re.search(r'viewBox="0 0 (\d+) (\d+)"', page)
                height = min(height, int(width * int(box.group(2)) / int(box.group(1))) + 1)
            png = document.rsplit(".", 1)[0] + ".png"
            dom, console = render(browser, measured, width, height, png,
                                  os.path.join(scratch, name + ".profile"))
            if console:
                fail(f"{name}: the console says:\n" + "\n".join(console))
            metrics = re.search(r'data-measure="([^"]*)"', dom)
            if not metrics:
                fail(f"{name}: the page was not measured")
            metrics = json.loads(metrics.group(1).replace("&quot;", '"').replace("&amp;", "&"))
            if metrics["width"] > metrics["window"]:
                fail(f"{name}: {metrics['width']} px wide in a window of {metrics['window']} px")
            size, text = metrics["smallest"]
            if size < SMALLEST_TEXT - 0.01:
                fail(f"{name}: text of {size:.1f} px ({text}) at {width} px; see {png}")
            for text in (primary, changed):
                if text not in dom:
                    fail(f"{name}: {text} is not in the rendered page")
            if "parsererror" in dom or "This page contains the following errors" in dom:
                fail(f"{name}: the document does not parse")
            if question is not None:
                # The question is text, drawn as typed: no element of it made it into the DOM.
                if re.search(r"<script>alert|<b>", dom):
                    fail(f"{name}: the question became markup")
                if "問財運如何" not in dom:
                    fail(f"{name}: the question is not drawn")
            if name.endswith(".html"):
                block = re.search(r'<script type="application/json" id="chart">(.*?)</script>',
                                  dom, re.S)
                if not block:
                    fail(f"{name}: no JSON block")
                document_json = json.loads(block.group(1))
                if document_json.get("question") != question and question is not None:
                    fail(f"{name}: the JSON's question is not the one asked")
                if dom.count("<script") != 2:  # the JSON and the measuring script
                    fail(f"{name}: a script element other than the JSON")
            _, _, rows = png_pixels(png)
            bars, moving = read_bars(rows)
            if bars != BARS or moving != MOVING_ROWS:
                fail(f"{name}: the picture shows {bars} moving {moving}, "
                     f"not the cast {BARS} moving {MOVING_ROWS}; see {png}")
            print(f"browser_check: {name}: {bars}, moving {moving}, {metrics['width']} px wide, "
                  f"text from {size:.1f} px; {png}")


if __name__ == "__main__":
    main()
