#!/usr/bin/env python3
"""Compares two pictures of a frame (8-bit PNG, grey/RGB/RGBA, not interlaced), pixel by pixel.

    Bench/frame-diff.py before.png after.png [tolerance]

Prints the largest difference of any channel, how many pixels differ at all and how many by more
than the tolerance (default 1, i.e. 1/255), and the bounding box of the latter. Exits 1 when the
sizes differ or any pixel is over the tolerance, so a change that must keep the frame can be
checked from a script.
"""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        sys.exit(f"{path}: only 8-bit grey, RGB and RGBA pictures without interlacing are read")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 255
        rows.append(line)
        previous = line
    # Every picture as RGBA, so pictures of different layouts compare.
    def rgba(line, x):
        p = line[x * channels:(x + 1) * channels]
        if channels == 1:
            return (p[0], p[0], p[0], 255)
        if channels == 2:
            return (p[0], p[0], p[0], p[1])
        if channels == 3:
            return (p[0], p[1], p[2], 255)
        return tuple(p)
    return width, height, [[rgba(line, x) for x in range(width)] for line in rows]


def main():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
    import scriptusage
    usage = "usage: frame-diff.py before.png after.png [tolerance]\n" + __doc__
    scriptusage.check(usage, sys.argv[1:], 2, 3, missing="two pictures needed")
    if len(sys.argv) > 3 and not sys.argv[3].isdigit():
        scriptusage.fail(usage, "%s: not a tolerance (0 to 255)" % sys.argv[3])
    tolerance = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    w1, h1, a = read_png(sys.argv[1])
    w2, h2, b = read_png(sys.argv[2])
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
        return 1
    largest, differing, over, box = 0, 0, 0, None
    for y in range(h1):
        for x in range(w1):
            d = max(abs(p - q) for p, q in zip(a[y][x], b[y][x]))
            if d:
                differing += 1
                largest = max(largest, d)
            if d > tolerance:
                over += 1
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    print(f"{w1}x{h1}: largest difference {largest}/255; {differing} pixels differ, {over} by more than {tolerance}/255"
          + (f" (rows from the top {box[1]}-{box[3]}, columns {box[0]}-{box[2]})" if box else ""))
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
