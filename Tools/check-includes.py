#!/usr/bin/env python3
"""Compiles every source file of a build on its own with -fsyntax-only, so that a file which only
builds because a unity-batch neighbour brought its include fails here.

    check-includes.py <build dir> [jobs] [source...]

With sources named (paths from the tree's root), only those are checked.

The build's compile database names the unity batches; each batch's sources are read out of it and
checked with the batch's own flags; the first file of each batch, and a file the build compiles by
itself, are left out, as the build has compiled them on their own already.
Only the preprocessor and the parser run: no code is generated, nothing is written.
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor, as_completed

INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)


def checks(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    seen = set()
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        source = entry["file"]
        if "/Unity/unity_" in source.replace(os.sep, "/"):
            with open(source) as f:
                sources = INCLUDE.findall(f.read())
        else:
            sources = [source]
        # The first file of a batch, like a file the build compiles by itself, has had no
        # neighbour before it: the build has already compiled it on its own.
        heads = {os.path.normpath(os.path.join(entry["directory"], h)) for h in sources[:1]}
        # Drop the output and the input; keep every flag, the precompiled header's -include too.
        flags = []
        skip = False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = a != "-c"
                continue
            if a in ("-MD", "-MMD") or a == entry["file"]:
                continue
            flags.append(a)
        for s in sources:
            s = os.path.normpath(os.path.join(entry["directory"], s))
            if s in seen or not s.endswith((".cpp", ".cc", ".cxx", ".c")):
                continue
            seen.add(s)
            yield s, [args[0]] + flags + ["-fsyntax-only", s], entry["directory"], s in heads


def run(check):
    source, cmd, cwd, _ = check
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return source, p.returncode, p.stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build_dir = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    todo = list(checks(build_dir))
    if len(sys.argv) > 3:
        wanted = {os.path.normpath(os.path.abspath(a)) for a in sys.argv[3:]}
        todo = [c for c in todo if c[0] in wanted]
    else:
        todo = [c for c in todo if not c[3]]
    failed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for done in as_completed([pool.submit(run, c) for c in todo]):
            source, status, output = done.result()
            if status != 0:
                failed.append(source)
                sys.stdout.write(output)
    if failed:
        print("check-includes: %d of %d files do not compile on their own (each must include what "
              "it uses):" % (len(failed), len(todo)), file=sys.stderr)
        for s in failed:
            print("  " + os.path.relpath(s), file=sys.stderr)
        return 1
    print("check-includes: %d files compile on their own" % len(todo))
    return 0


if __name__ == "__main__":
    sys.exit(main())
