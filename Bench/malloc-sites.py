#!/usr/bin/env python3
"""Groups the live C-heap stacks that Bench/malloc-sites.c wrote by the code that asked for them.

    Bench/malloc-sites.py sites.txt                      the largest holders
    Bench/malloc-sites.py base.txt more.txt [ELEMENTS]   what the second run holds beyond the first,
                                                         and per element when ELEMENTS is given

Each stack is named by its first frame outside the allocation plumbing (malloc and operator new,
the engine's labelled allocators, the containers' growth), with its caller; frames are resolved
with addr2line. DEPTH (default 2) frames name a holder. KINDS=1 groups the stacks instead by the
kind of object they belong to (the first of KIND_PATTERNS that any of their frames matches)."""
import bisect
import collections
import os
import re
import subprocess
import sys

PLUMBING = re.compile(
    r"^(malloc|calloc|realloc|free|memalign|posix_memalign|aligned_alloc|operator new|operator delete"
    r"|Labelled|MemoryManager::|[\w<>:]*Allocator[\w<>]*::|OwnershipBitmap::|dynamic_array<|core::basic_string|std::|__gnu_cxx::"
    r"|void std::|Record|FindSite|\?\?|g_malloc|g_realloc|g_malloc0|g_try_malloc|monoeg_malloc|monoeg_realloc"
    r"|monoeg_g_|stl_allocator|VaravDeleteInternal|MallocTracked|ReallocTracked|strdup|__strdup)")


# What an element of the home client is built of, in the order a stack is tried against them.
KIND_PATTERNS = [
    ("instance-ID table", r"IntKeyOpenHashMap|RegisterInstanceID"),
    ("allocator bookkeeping (ownership bitmap)", r"OwnershipBitmap"),
    ("material copies (renderer.material)", r"Material::GetInstantiated"),
    ("the driver: vertex and index buffers", r"GLES2VBO::Upload|CreateVBO"),
    ("the driver: dynamic batches", r"DynamicGLES2VBO|EndDynamicBatching"),
    ("text meshes and their layouts", r"TextMesh|TextMeshGenerator|GetCachedTextLayout|CreateHiddenTextMesh"),
    ("mesh copies (MeshFilter.mesh) and vertex data", r"Mesh::|VertexData::|CreateMeshInstance"),
    ("behaviours", r"MonoBehaviour::"),
    ("mesh renderers", r"MeshRenderer::|Renderer::|RendererScene::"),
    ("transforms", r"Transform::"),
    ("colliders and physics", r"Collider|PhysicsKit|bt[A-Z]"),
    ("game objects, their component lists and names", r"GameObject|NewGameObjectWithComponents|AssignName"),
    ("the driver: draw state and binning", r"^Mesa$"),
    ("the runtime (mono)", r"^mono_|^monoeg_"),
]
# Where the object being made is handed to its owner: frames beyond say who asked, not what it is.
KIND_BOUNDARY = re.compile(r"ProduceAndAddComponent|AddComponentWithRequirements|GameObjectBindings|^\?\?")


def kind(frames, names):
    resolved = []
    for f in frames:
        name = names.get(f, "??")
        if KIND_BOUNDARY.search(name):
            break
        resolved.append(name)
    for label, pattern in KIND_PATTERNS:
        rx = re.compile(pattern)
        if any(rx.search(name) for name in resolved):
            return label
    return "other"


def read(path):
    """The stacks, their frames as module+offset, without the counter's own frames (the innermost
    ones, in the preloaded library)."""
    rows, maps = [], []
    with open(path) as f:
        section = "stacks"
        for line in f:
            if line.startswith("# maps"):
                section = "maps"
                continue
            if line.startswith("# malloc_info"):
                break
            parts = line.split()
            if section == "maps":
                if len(parts) >= 6 and parts[5].startswith("/"):
                    low, high = (int(x, 16) for x in parts[0].split("-"))
                    maps.append((low, high, int(parts[2], 16), parts[5]))
            elif len(parts) >= 3:
                rows.append((int(parts[0]), int(parts[1]), [int(x, 16) for x in parts[2:]]))
    # A module's load base: where its file's offset 0 would lie.
    bases = {}
    for low, high, offset, name in maps:
        bases[name] = min(bases.get(name, low - offset), low - offset)
    maps.sort()
    starts = [m[0] for m in maps]

    def place(address):
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and maps[i][0] <= address < maps[i][1]:
            name = maps[i][3]
            return "%s+0x%x" % (name, address - bases[name])
        return "?+0x%x" % address

    stacks = []
    for size, count, addresses in rows:
        frames = [place(a) for a in addresses]
        own = frames[0].rpartition("+")[0]
        stacks.append((size, count, [f for f in frames if f.rpartition("+")[0] != own]))
    return stacks


def resolve(frames):
    by_module = collections.defaultdict(set)
    for frame in frames:
        module, _, offset = frame.rpartition("+")
        by_module[module].add(offset)
    names = {}
    for module, offsets in by_module.items():
        offsets = sorted(offsets)
        if not os.path.exists(module):
            for o in offsets:
                names[module + "+" + o] = "?? (" + os.path.basename(module) + ")"
            continue
        if re.search(r"(dri|gallium|LLVM|GLX|EGL|GLES)", os.path.basename(module)):
            for o in offsets:
                names[module + "+" + o] = "Mesa"
            continue
        lookups = ["0x%x" % max(0, int(o, 16) - 1) for o in offsets]
        out = subprocess.run(["addr2line", "-e", module, "-f", "-C"], input="\n".join(lookups),
                             capture_output=True, text=True).stdout.splitlines()
        for i, o in enumerate(offsets):
            function = out[2 * i] if 2 * i < len(out) else "??"
            if function == "??":
                function = "?? (" + os.path.basename(module) + ")"
            names[module + "+" + o] = re.sub(r"\(.*", "", function)
    return names


def holder(frames, names, depth):
    chosen = []
    for frame in frames:
        name = names.get(frame, "??")
        if not chosen and PLUMBING.match(name):
            continue
        if chosen and name == chosen[-1]:
            continue
        chosen.append(name)
        if len(chosen) == depth:
            break
    if not chosen:
        chosen = [names.get(f, "??") for f in frames][:depth]
    return " <- ".join(chosen)


def totals(stacks, names, depth):
    bytes_by, count_by = collections.Counter(), collections.Counter()
    for size, count, frames in stacks:
        key = kind(frames, names) if os.environ.get("KINDS") else holder(frames, names, depth)
        bytes_by[key] += size
        count_by[key] += count
    return bytes_by, count_by


def main():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
    import scriptusage
    usage = "usage: malloc-sites.py sites.txt | base.txt more.txt [ELEMENTS]\n" + __doc__
    scriptusage.check(usage, sys.argv[1:], 1, 3, missing="no stack file given")
    for path in [p for p in sys.argv[1:3] if not p.isdigit()]:
        if not os.path.isfile(path):
            scriptusage.fail(usage, "%s: no such file" % path)
    depth = int(os.environ.get("DEPTH", "2"))
    runs = [read(p) for p in sys.argv[1:3] if not p.isdigit()]
    elements = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    frames = {f for stacks in runs for _, _, fs in stacks for f in fs}
    names = resolve(frames)
    sums = [totals(stacks, names, depth) for stacks in runs]
    if len(sums) == 1:
        bytes_by, count_by = sums[0]
        print("total %.1f MB in %d blocks" % (sum(bytes_by.values()) / 2**20, sum(count_by.values())))
        for key, size in bytes_by.most_common(int(os.environ.get("TOP", "40"))):
            print("%9.1f KB %7d  %s" % (size / 1024, count_by[key], key))
        return
    (b0, c0), (b1, c1) = sums
    keys = set(b0) | set(b1)
    diff = {k: b1[k] - b0[k] for k in keys}
    total = sum(diff.values())
    print("more: %.2f MB in %d blocks%s" % (total / 2**20, sum(c1.values()) - sum(c0.values()),
          (", %.1f KB an element of %d" % (total / 1024 / elements, elements)) if elements else ""))
    for key in sorted(keys, key=lambda k: -diff[k])[: int(os.environ.get("TOP", "40"))]:
        per = ("%8.2f KB/el %6.1f blocks/el" % (diff[key] / 1024 / elements, (c1[key] - c0[key]) / elements)) if elements else ""
        print("%9.1f KB %7d  %s  %s" % (diff[key] / 1024, c1[key] - c0[key], per, key))


if __name__ == "__main__":
    main()
