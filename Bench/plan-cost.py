#!/usr/bin/env python3
# Makes the plans of Bench/plan-cost.sh from the demo installation's configuration file: the demo
# with more elements on its first area (copies of the demo's elements, in turn, tiled over the
# room so that every one of them stays on screen), or with more areas on its first level (copies of
# its first area, with a few of its elements or none, so that the plan stays under the node bound).
#
#   plan-cost.py make <demo.config.db> <out.config.db> elements <N>
#   plan-cost.py make <demo.config.db> <out.config.db> lean <N>       as elements, each with its first look only
#   plan-cost.py make <demo.config.db> <out.config.db> areas <N> <elements per area>
#   plan-cost.py make <demo.config.db> <out.config.db> own <N> <side>  N one-state switches, each showing the
#                                                           64 x 64 corner of a side x side PNG of its own colour
#   plan-cost.py make <demo.config.db> <out.config.db> kind <N> <kind> <states>   N copies of the demo's
#                                                           element of that kind, with that many looks
#   plan-cost.py make <demo.config.db> <out.config.db> names <N> <length>   N one-state switches named
#                                                           with that many characters
#   plan-cost.py make <demo.config.db> <out.config.db> accents <N> <length>   N one-state switches named
#                                                           with that many combining accents (U+0300 on)
#   plan-cost.py make <demo.config.db> <out.config.db> both <N>   N of the demo's text displays of five looks and N
#                                                           one-state switches named with 256 combining accents, in turn
#   plan-cost.py make <demo.config.db> <out.config.db> looks <N> <length>   N selectors of 32 looks, each look's state
#                                                           text of that many characters
#   plan-cost.py make <demo.config.db> <out.config.db> gauge <segments>      the demo, its gauge of that many segments
#   plan-cost.py make <demo.config.db> <out.config.db> texts <N> <length>    N texts named with that many characters
#   plan-cost.py make <demo.config.db> <out.config.db> heavy <N> <per area>  N areas on the first level, each of that
#                                                           many weekly programs of one look
#   plan-cost.py make <demo.config.db> <out.config.db> picture <side>    the demo, its first area's picture a side x side
#                                                           PNG whose every row is Paeth-filtered (a few KB stored)
#   plan-cost.py make <demo.config.db> <out.config.db> scaled <N> <scale> <factor>   N one-state switches at that
#                                                           scale and both factors
#   plan-cost.py make <demo.config.db> <out.config.db> letters <N> <scale>   N texts named with 256 letters, each at a
#                                                           scale of its own from that one down to half of it
#   plan-cost.py make <demo.config.db> <out.config.db> pictures <N>   N one-state switches, each showing the whole of
#                                                           a 90 x 90 PNG of its own colour
#   plan-cost.py frames <stage times> <later frames>      longest frame, mean of the last frames (ms)
#   plan-cost.py spread <stage times> <later frames>      longest frame after the first, p50 and p95 of the last frames (ms)
import copy, json, os, shutil, sqlite3, statistics, struct, sys, zlib


def nodes(value):
    # What the client's reader counts: every container and every value, keys not.
    if isinstance(value, dict):
        return 1 + sum(nodes(v) for v in value.values())
    if isinstance(value, list):
        return 1 + sum(nodes(v) for v in value)
    return 1


def tile(elements, count, size):
    # As the simulator's --element-copies: a grid over the floor, each keeping four fifths of its cell.
    width, height = size["width"], size["height"]
    inset = width // 20
    floor_w, floor_h = width - 2 * inset, height - 2 * inset
    columns = 1
    while columns * columns * floor_h < count * floor_w:
        columns += 1
    rows = (count + columns - 1) // columns
    cell_w, cell_h = floor_w // columns, floor_h // rows
    out = []
    for i in range(count):
        e = copy.deepcopy(elements[i % len(elements)])
        if i >= len(elements):
            e["name"] = "%s %d" % (e["name"], i // len(elements) + 1)
        w, h = max(4, cell_w * 4 // 5), max(4, cell_h * 4 // 5)
        for state in e.get("states", []):
            if "size" in state:
                state["size"] = {"width": min(64, w), "height": min(64, h)}
        e["position"] = {"x": inset + (i % columns) * cell_w, "y": inset + (i // columns) * cell_h}
        out.append(e)
    return out


# The node bound of the client's reader: a plan over it is refused before anything is built.
NODE_BOUND = 200000


def png(side, rgb):
    # One colour, 8-bit RGB, compressed: a few kilobytes stored, side x side x 4 bytes decoded whole.
    row = b"\0" + bytes(rgb) * side
    body = zlib.compress(row * side, 9)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", body) + chunk(b"IEND", b""))


def paeth_png(side):
    # Black, every row Paeth-filtered: the decoder undoes the filter byte by byte, row after row,
    # while the stored file compresses to almost nothing.
    row = b"\4" + b"\0" * (side * 3)
    body = zlib.compress(row * side, 9)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", body) + chunk(b"IEND", b""))


def definition_of(description, kind):
    for d in description["definitions"]:
        if d.get("kind") == kind:
            return d
    raise SystemExit("no definition of kind " + kind)


def make(source, target, kind, count, per_area=0, extra=None):
    shutil.copyfile(source, target)
    db = sqlite3.connect(target)
    description = json.loads(db.execute("SELECT json FROM plan_document").fetchone()[0])
    plan = description["plans"][0]
    first = plan["levels"][0]["areas"][0]
    every = [e for level in plan["levels"] for area in level["areas"] for e in area["elements"]]
    if kind in ("own", "kind", "names", "accents", "scaled", "pictures"):
        want = extra if kind == "kind" else "switch"
        d = definition_of(description, want)
        model = copy.deepcopy(next(e for e in every if e["definition"] == d["id"]))
        states = int(per_area) if kind == "kind" else 1
        while len(model["states"]) < states:
            model["states"].append(copy.deepcopy(model["states"][-1]))
        model["states"] = model["states"][:states]
        first["elements"] = tile([model], count, plan["plan size"])
        if kind == "names":
            for i, e in enumerate(first["elements"]):
                e["name"] = ("%d " % i + "long name " * 40)[:per_area]
        if kind == "accents":
            # Marks of no width of their own: every one stacks on the last, none is cut at the button.
            for e in first["elements"]:
                e["name"] = "".join(chr(0x300 + k % 0x70) for k in range(per_area))
        if kind == "scaled":
            for e in first["elements"]:
                e["scale"] = extra[0]
                e["factor x"] = e["factor y"] = extra[1]
        if kind == "pictures":
            # Each shown whole, at 90 x 90 plan units.
            resources = description["resources"]["resource list"]
            for i, e in enumerate(first["elements"]):
                key = "own%d" % i
                resources.append({"key": key, "value": key + ".png"})
                for state in e["states"]:
                    state["image"] = key
                    state["position"] = {"x": 0, "y": 0}
                    state["size"] = {"width": 90, "height": 90}
                db.execute("INSERT INTO image (name, data) VALUES (?, ?)",
                           (key + ".png", png(90, (i % 251, (i * 7) % 253, (i * 13) % 255))))
        if kind == "own":
            side = per_area
            resources = description["resources"]["resource list"]
            for i, e in enumerate(first["elements"]):
                key = "own%d" % i
                resources.append({"key": key, "value": key + ".png"})
                for state in e["states"]:
                    state["image"] = key
                    state["position"] = {"x": 0, "y": 0}
                db.execute("INSERT INTO image (name, data) VALUES (?, ?)",
                           (key + ".png", png(side, (i % 251, (i * 7) % 253, (i * 13) % 255))))
    elif kind == "looks":
        # Selectors of 32 looks, each look's state text of per_area characters: every field at
        # its default bound.
        d = definition_of(description, "selector")
        model = copy.deepcopy(next(e for e in every if e["definition"] == d["id"]))
        while len(model["states"]) < 32:
            model["states"].append(copy.deepcopy(model["states"][-1]))
        model["states"] = model["states"][:32]
        for i in range(32):
            d["state text %d" % i] = ("%d " % i + "a long look " * (per_area // 12 + 1))[:per_area]
        first["elements"] = tile([model], count, plan["plan size"])
    elif kind == "gauge":
        definition_of(description, "gauge")["segments"] = count
    elif kind == "picture":
        # The area's picture is stored under its name without the two-character prefix.
        stored = first["area image"][2:]
        picture = paeth_png(count)
        db.execute("UPDATE image SET data = ? WHERE name = ?", (picture, stored))
    elif kind == "both":
        display = copy.deepcopy(next(e for e in every if e["definition"] == definition_of(description, "text display")["id"]))
        display["states"] = (display["states"] * 5)[:5]
        switch = copy.deepcopy(next(e for e in every if e["definition"] == definition_of(description, "switch")["id"]))
        switch["states"] = switch["states"][:1]
        first["elements"] = tile([display, switch], 2 * count, plan["plan size"])
        for e in first["elements"][1::2]:
            e["name"] = "".join(chr(0x300 + k % 0x70) for k in range(256))
    elif kind == "letters":
        d = definition_of(description, "text")
        model = copy.deepcopy(next(e for e in every if e["definition"] == d["id"]))
        first["elements"] = tile([model], count, plan["plan size"])
        # 256 letters the client's font holds (Latin), each text at a font size of its own: from
        # the scale down to half of it.
        letters = "".join(chr(c) for c in list(range(0x21, 0x7F)) + list(range(0xA1, 0x180)) if c != 0xAD)[:256]
        for i, e in enumerate(first["elements"]):
            e["name"] = letters
            e["scale"] = per_area - i * (per_area / 2.0) / count
    elif kind == "texts":
        d = definition_of(description, "text")
        model = copy.deepcopy(next(e for e in every if e["definition"] == d["id"]))
        first["elements"] = tile([model], count, plan["plan size"])
        for i, e in enumerate(first["elements"]):
            e["name"] = ("%d " % i + "a long text " * (per_area // 12 + 1))[:per_area]
    elif kind == "heavy":
        # Areas of weekly programs of one look each, as many as keep each area just under the
        # default bound on what one area builds (18.5 switches each), written lean for the node bound.
        d = definition_of(description, "weekly program")
        look = copy.deepcopy(next(e for e in every if e["definition"] == d["id"])["states"][0])
        areas = []
        for i in range(count):
            area = copy.deepcopy(first)
            area["name"] = "Room %d" % (i + 1)
            area["elements"] = [{"name": "P%d" % k, "definition": d["id"], "scale": 1, "factor x": 1, "factor y": 1, "position": e["position"], "states": [look]}
                                for k, e in enumerate(tile([{"name": "P", "states": []}], per_area, plan["plan size"]))]
            areas.append(area)
        plan["levels"][0]["areas"] = areas
        first = areas[0]
    elif kind in ("elements", "lean"):
        every = [e for level in plan["levels"] for area in level["areas"] for e in area["elements"]]
        if kind == "lean":
            every = copy.deepcopy(every)
            for e in every:
                e["states"] = e.get("states", [])[:1]
        first["elements"] = tile(every, count, plan["plan size"])
        # As many as the node bound lets through, where the count asked for would be refused.
        while nodes(description) > NODE_BOUND:
            first["elements"] = tile(every, len(first["elements"]) - 10, plan["plan size"])
    else:
        areas = []
        for i in range(count):
            area = copy.deepcopy(first)
            area["name"] = "%s %d" % (first["name"], i + 1) if i else first["name"]
            area["elements"] = copy.deepcopy(first["elements"][:per_area]) if i else first["elements"]
            if i and not per_area:
                del area["elements"]
            areas.append(area)
        plan["levels"][0]["areas"] = areas
    text = json.dumps(description, separators=(",", ":"))
    db.execute("UPDATE plan_document SET json = ?", (text,))
    db.commit()
    db.execute("VACUUM")
    db.close()
    if kind == "gauge":
        print("a gauge of %d segments, %d bytes" % (count, len(text.encode())))
        return
    if kind == "picture":
        print("a %d x %d Paeth area picture, %d bytes" % (count, count, len(picture)))
        return
    if kind == "heavy":
        print("%d areas of %d weekly programs, %d nodes" % (count, per_area, nodes(description)))
        return
    shown = len(first["elements"]) if kind != "areas" else len(plan["levels"][0]["areas"])
    if kind in ("own", "kind", "names", "accents", "looks", "scaled", "pictures", "letters", "both"):
        print("%d %s, %d nodes, %d bytes" % (shown, {"own": "own pictures", "kind": extra, "names": "long names", "accents": "names of combining accents", "looks": "selectors of long looks",
                                                      "scaled": "switches scaled", "pictures": "90 x 90 pictures", "letters": "texts of 256 letters", "both": "text displays and accented switches"}[kind],
                                              nodes(description), len(text.encode())))
        return
    print("%d %s, %d nodes, %d bytes" % (shown, "areas" if kind == "areas" else "elements", nodes(description), len(text.encode())))


def frames(path, later):
    rows = [line.split() for line in open(path)]
    column = {name: i for i, name in enumerate(rows[0])}
    # CPU time of the main thread and its time off the processor, as the whole-client tests read a frame.
    cost = [float(r[column["total"]]) + float(r[column["offcpu"]]) for r in rows[1:]]
    longest = max(range(len(cost)), key=lambda i: cost[i])
    print("%.1f %d %.1f" % (cost[longest], int(float(rows[1 + longest][0])), statistics.fmean(cost[-later:])))


def spread(path, later):
    rows = [line.split() for line in open(path)]
    column = {name: i for i, name in enumerate(rows[0])}
    cost = [float(r[column["total"]]) + float(r[column["offcpu"]]) for r in rows[1:]]
    tail = sorted(cost[-later:])
    pick = lambda q: tail[min(len(tail) - 1, int(q * len(tail)))]
    print("%.1f %.1f %.1f" % (max(cost[1:]) if len(cost) > 1 else 0.0, pick(0.5), pick(0.95)))


def usage_checked(arguments):
    """The command line checked before anything is read or written: one line and status 2 when it is bad."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
    import scriptusage
    text = "usage: plan-cost.py make|frames|spread ...\n" + "\n".join(
        "  " + l[2:] for l in open(__file__).read().split("\nimport ", 1)[0].splitlines()[1:] if l.startswith("#"))
    scriptusage.check(text, arguments, 1, missing="no mode given")
    # The words of each mode after the mode, and which of them are counts.
    shapes = {"elements": (5, [4]), "lean": (5, [4]), "areas": (6, [4, 5]), "own": (6, [4, 5]), "kind": (7, [4, 6]),
              "names": (6, [4, 5]), "accents": (6, [4, 5]), "looks": (6, [4, 5]), "gauge": (5, [4]), "texts": (6, [4, 5]), "heavy": (6, [4, 5]),
              "picture": (5, [4]), "both": (5, [4]), "scaled": (7, [4, 5, 6]), "letters": (6, [4, 5]), "pictures": (5, [4])}
    mode = arguments[0]
    if mode in ("frames", "spread"):
        length, counts = 3, [2]
    elif mode == "make":
        if len(arguments) < 4:
            scriptusage.fail(text, "make needs <demo.config.db> <out.config.db> and a kind of plan")
        if arguments[3] not in shapes:
            scriptusage.fail(text, "%s: not a kind of plan (%s)" % (arguments[3], ", ".join(shapes)))
        length, counts = shapes[arguments[3]]
    else:
        scriptusage.fail(text, "%s: not a mode (make, frames or spread)" % mode)
    if len(arguments) < length:
        named = "make ... " + arguments[3] if mode == "make" else mode
        scriptusage.fail(text, "%s needs %d more arguments" % (named, length - len(arguments)))
    if len(arguments) > length:
        scriptusage.fail(text, "unexpected argument " + arguments[length])
    for at in counts:
        if not arguments[at].isdigit():
            scriptusage.fail(text, "%s: not a count" % arguments[at])


usage_checked(sys.argv[1:])
if sys.argv[1] == "make" and sys.argv[4] == "scaled":
    make(sys.argv[2], sys.argv[3], "scaled", int(sys.argv[5]), 0, (int(sys.argv[6]), int(sys.argv[7])))
elif sys.argv[1] == "make" and sys.argv[4] == "kind":
    make(sys.argv[2], sys.argv[3], "kind", int(sys.argv[5]), int(sys.argv[7]), sys.argv[6])
elif sys.argv[1] == "make":
    make(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]) if len(sys.argv) > 6 else 0)
elif sys.argv[1] == "spread":
    spread(sys.argv[2], int(sys.argv[3]))
else:
    frames(sys.argv[2], int(sys.argv[3]))
