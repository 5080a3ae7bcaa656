#!/usr/bin/env python3
# Gives the pictures of a plan made by `plan-cost.py make ... own N side` (image rows own0.png,
# own1.png, ...) an encoding the decoders take but a reader of its own may read differently, each
# picture of its own colour and side x side:
#
#   plan-pictures.py <config.db> interlaced <side>    Adam7-interlaced PNGs (one-bit palette)
#   plan-pictures.py <config.db> markers <side>       baseline JPEGs with a restart marker before the
#                                                     frame header (even pictures) or a stray byte
#                                                     just before it (odd ones)
#   plan-pictures.py <config.db> progressive <side>   progressive JPEGs
#
# The JPEGs are of one colour, every block its first coefficient alone, written here so that no
# encoder is needed.
import sqlite3, struct, sys, zlib


def colour(i):
    # As plan-cost.py's own pictures.
    return (i % 251, (i * 7) % 253, (i * 13) % 255)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def interlaced_png(side, rgb):
    raw = bytearray()
    for xs, ys, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
        columns = (side - xs + dx - 1) // dx if side > xs else 0
        rows = (side - ys + dy - 1) // dy if side > ys else 0
        if columns and rows:
            raw += (b"\0" + bytes((columns + 7) // 8)) * rows
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 3, 0, 0, 1)) +
            chunk(b"PLTE", bytes(rgb)) + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def segment(marker, data):
    return bytes((0xFF, marker)) + struct.pack(">H", len(data) + 2) + data


def bits_of(value):
    # A coefficient's category and its bits, negative ones as the format writes them.
    category = abs(value).bit_length()
    return category, (value if value >= 0 else value + (1 << category) - 1)


def entropy(first, blocks, repeat_bits):
    # The first block group's bits, then groups of zero bits only (no difference, end of block),
    # padded with ones; a 0xFF byte is followed by a zero.
    as_bytes = lambda bits: int(bits, 2).to_bytes(len(bits) // 8, "big") if bits else b""
    zeros = repeat_bits * (blocks - 1)
    lead = min(zeros, -len(first) % 8)
    head, zeros = first + "0" * lead, zeros - lead
    whole, rest = divmod(zeros, 8)
    if whole == 0:
        bits = head + "0" * rest
        data = as_bytes(bits + "1" * (-len(bits) % 8))
    else:
        tail = "0" * rest
        data = as_bytes(head) + bytes(whole) + as_bytes(tail + "1" * (-len(tail) % 8))
    return data.replace(b"\xFF", b"\xFF\x00")


def jpeg(side, rgb, progressive, layout):
    r, g, b = rgb
    ycc = (0.299 * r + 0.587 * g + 0.114 * b, -0.1687 * r - 0.3313 * g + 0.5 * b + 128, 0.5 * r - 0.4187 * g - 0.0813 * b + 128)
    # A block of one value s (shifted by 128) has the first coefficient 8 s; every table is 1.
    dc = [8 * (max(0, min(255, int(round(v)))) - 128) for v in ycc]
    blocks = ((side + 7) // 8) ** 2
    dc_table = bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12))
    ac_table = bytes([1] + [0] * 15) + b"\0"
    first = ""
    for value in dc:
        category, extra = bits_of(value)
        first += format(category, "04b") + (format(extra, "0%db" % category) if category else "")
        if not progressive:
            first += "0"
    out = b"\xFF\xD8"
    if layout == "restart":
        out += b"\xFF\xD0"
    out += segment(0xE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0") + segment(0xDB, b"\0" + bytes([1] * 64))
    if layout == "stray":
        out += b"\x00"
    out += segment(0xC2 if progressive else 0xC0, struct.pack(">BHHB", 8, side, side, 3) + b"\x01\x11\0\x02\x11\0\x03\x11\0")
    out += segment(0xC4, b"\x00" + dc_table) + segment(0xC4, b"\x10" + ac_table)
    if not progressive:
        out += segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00") + entropy(first, blocks, 15)
    else:
        out += segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00") + entropy(first, blocks, 12)
        for component in (1, 2, 3):
            # Every block's end at once: its other coefficients stay nothing.
            out += segment(0xDA, bytes([1, component, 0, 1, 63, 0])) + entropy("0", blocks, 1)
    return out + b"\xFF\xD9"


ENCODINGS = ("interlaced", "markers", "progressive")


def usage_checked(arguments):
    """The plan, the encoding and the side, or one line and status 2 before the plan is opened: a
    path that is no plan is never made into an empty one."""
    import os
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
    import scriptusage
    text = "usage: plan-pictures.py <config.db> interlaced|markers|progressive <side>\n" + "".join(
        line[2:] + "\n" for line in open(os.path.abspath(__file__)).read().splitlines()[1:] if line.startswith("#"))
    scriptusage.check(text, arguments, 3, 3, missing="needs <config.db>, an encoding and a side")
    path, encoding, side = arguments
    if not os.path.isfile(path):
        scriptusage.fail(text, "%s: no such file (a plan made by plan-cost.py make)" % path)
    if encoding not in ENCODINGS:
        scriptusage.fail(text, "%s: not an encoding (%s)" % (encoding, ", ".join(ENCODINGS)))
    if not (side.isdigit() and 1 <= int(side) <= 4096):
        scriptusage.fail(text, "%s: not a side (1 to 4096 pixels)" % side)
    with open(path, "rb") as f:
        if f.read(16) != b"SQLite format 3\0":
            scriptusage.fail(text, "%s: not a plan (no SQLite database)" % path)
    return path, encoding, int(side)


def main():
    path, encoding, side = usage_checked(sys.argv[1:])
    db = sqlite3.connect(path)
    names = [row[0] for row in db.execute("SELECT name FROM image WHERE name LIKE 'own%.png'")]
    stored = 0
    for name in names:
        i = int(name[3:-4])
        if encoding == "interlaced":
            data = interlaced_png(side, colour(i))
        else:
            data = jpeg(side, colour(i), encoding == "progressive", "" if encoding == "progressive" else ("restart" if i % 2 == 0 else "stray"))
        stored += len(data)
        db.execute("UPDATE image SET data = ? WHERE name = ?", (data, name))
    db.commit()
    db.execute("VACUUM")
    db.close()
    print("%d %s %dx%d, %d KB stored" % (len(names), encoding, side, side, stored // 1024))


if __name__ == "__main__":
    main()
