#!/usr/bin/env python3
"""Writes the checksum field of a portable executable (a managed assembly), which the compiler
leaves at zero, so that the player's start check can tell an assembly whose bytes changed on the
way (flipped bits, a bad copy) from the one that was built.

    stamp-assembly-checksum.py <assembly>...

The sum is the format's own: the file's 16-bit little-endian words, the checksum field counted as
zero, added with the carries folded back in, then the file's length added.
"""
import array
import os
import struct
import sys


def checksum_offset(data):
    if len(data) < 0x40 or data[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    # The signature, the file header (20 bytes), then the optional header, whose checksum field is
    # at 64 in both the 32- and 64-bit forms.
    if pe + 24 + 68 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        return None
    return pe + 24 + 64


def pe_checksum(data, field):
    padded = bytearray(data + (b"\0" if len(data) % 2 else b""))
    padded[field:field + 4] = b"\0\0\0\0"
    words = array.array("H")
    words.frombytes(bytes(padded))
    if sys.byteorder != "little":
        words.byteswap()
    # Folding the carries once at the end gives what folding them after every word does.
    total = sum(words)
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def main(paths):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import scriptusage
    usage = "usage: stamp-assembly-checksum.py <assembly>...\n" + __doc__
    scriptusage.check(usage, paths, 1, missing="no assembly given")
    # Every word is checked before any assembly is stamped: a mistyped one stamps nothing.
    assemblies = []
    for path in paths:
        if not os.path.exists(path):
            scriptusage.fail(usage, "%s: no such assembly" % path)
        if os.path.isdir(path):
            scriptusage.fail(usage, "%s: a folder, not an assembly" % path)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as problem:
            scriptusage.fail(usage, "%s: cannot be read (%s)" % (path, problem.strerror))
        field = checksum_offset(data)
        if field is None:
            scriptusage.fail(usage, "%s: not a portable executable" % path)
        assemblies.append((path, data, field))
    status = 0
    for path, data, field in assemblies:
        stamped = bytearray(data)
        struct.pack_into("<I", stamped, field, pe_checksum(data, field))
        try:
            with open(path, "r+b") as f:
                f.seek(field)
                f.write(stamped[field:field + 4])
        except OSError as problem:
            print("stamp-assembly-checksum.py: %s: cannot be stamped (%s)" % (path, problem.strerror), file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
