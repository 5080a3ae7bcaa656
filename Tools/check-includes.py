#!/usr/bin/env python3
"""Compiles every source file of a build on its own with -fsyntax-only, so that a file which only
builds because a unity-batch neighbour brought its include fails here.

    check-includes.py [--alone-in <other build dir>] <build dir> [jobs] [source...]

With sources named (paths from the tree's root), only those are checked. With --alone-in, the
files that the other build (one compiled file by file, e.g. build/release) compiles are left out:
`make test` compiles each of those on its own there already, in its optimised warning check.

The build's compile database names the unity batches; each batch's sources are read out of it and
checked with the batch's own flags; the first file of each batch, and a file the build compiles by
itself, are left out, as the build has compiled them on their own already.
Only the preprocessor and the parser run: no code is generated, nothing is written but the
parser's own precompiled headers in <build dir>/include-check.

Where clang++ is installed it parses (VARAV_INCLUDE_CHECK_COMPILER names another compiler, or
"build" for the build's own): the build's precompiled headers are g++'s, which g++ loads whole for
every file (0.2 to 0.4 s of processor time each, half the check), while clang reads a precompiled
header only as far as a file uses it. The check makes clang's own copy of each of the build's
precompiled headers first, from the same headers with the same flags. A file clang rejects is
parsed again with the build's own compiler and fails only if that rejects it too, so a difference
between the two compilers never fails the check.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor, as_completed

INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)


def command_of(entry):
    return entry.get("arguments") or shlex.split(entry["command"])


def without_output(entry, args):
    """The compile command's flags without its output, its input and its dependency file."""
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
    return flags


def checks(build_dir, entries):
    seen = set()
    for entry in entries:
        args = command_of(entry)
        source = entry["file"]
        if "/Unity/unity_" in source.replace(os.sep, "/"):
            with open(source) as f:
                sources = INCLUDE.findall(f.read())
        else:
            sources = [source]
        # The first file of a batch, like a file the build compiles by itself, has had no
        # neighbour before it: the build has already compiled it on its own.
        heads = {os.path.normpath(os.path.join(entry["directory"], h)) for h in sources[:1]}
        # Every flag stays, the precompiled header's -include too.
        flags = without_output(entry, args)
        for s in sources:
            s = os.path.normpath(os.path.join(entry["directory"], s))
            if s in seen or not s.endswith((".cpp", ".cc", ".cxx", ".c")):
                continue
            seen.add(s)
            yield s, [args[0]] + flags + ["-fsyntax-only", s], entry["directory"], s in heads


def precompiled_headers(entries):
    """The build's precompiled headers (the header a -include names) with the flags each was made with."""
    made = {}
    for entry in entries:
        args = command_of(entry)
        if "-x" not in args or "c++-header" not in args or "-include" not in args:
            continue
        flags = without_output(entry, args)
        at = flags.index("-include")
        header = flags[at + 1]
        made[header] = (flags[:at] + flags[at + 2:], entry["directory"])
    return made


def without_debug_info(flags):
    # Nothing is generated: debug info only makes the precompiled header bigger. Warnings are the
    # build's to fail on: the other parser knows some of the build's warning options by other
    # names, and as errors that would send every file back to the build's compiler.
    return [a for a in flags if not re.match(r"-g(\d|$|gdb|dwarf)", a) and a != "-Werror"]


def clang_precompiled_headers(parser, made, folder, jobs):
    """Makes clang's copy of each precompiled header; returns {header: clang's file} for those made."""
    os.makedirs(folder, exist_ok=True)

    def make(header):
        flags, cwd = made[header]
        out = os.path.join(folder, "%s.pch" % re.sub(r"[^A-Za-z0-9]+", "_", os.path.relpath(header, folder)))
        # The header's template members are instantiated once here instead of at the end of every
        # file that reads it.
        cmd = [parser] + without_debug_info(flags) + ["-Wno-pragma-system-header-outside-header",
                                                      "-fpch-instantiate-templates", "-x", "c++-header",
                                                      header, "-o", out]
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if p.returncode != 0:
            sys.stdout.write("check-includes: %s cannot make its copy of %s; its files are parsed by "
                             "the build's compiler:\n%s" % (parser, header, p.stdout))
            return header, None
        return header, out

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return {h: out for h, out in pool.map(make, list(made)) if out}


def with_parser(parser, cmd, pchs):
    """The check's command for the other parser, or None where it cannot stand in for the build's."""
    args = without_debug_info(cmd[1:])
    if "-include" in args:
        at = args.index("-include")
        pch = pchs.get(args[at + 1])
        if pch is None:
            return None
        args[at:at + 2] = ["-include-pch", pch]
    return [parser] + args


def run(check, parser, pchs):
    source, cmd, cwd, _ = check
    first = with_parser(parser, cmd, pchs) if parser else None
    if first is not None:
        p = subprocess.run(first, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if p.returncode == 0:
            return source, 0, "", False
    # What the build's own compiler says decides, and its messages are the ones shown.
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return source, p.returncode, p.stdout, parser is not None


def choose_parser():
    wanted = os.environ.get("VARAV_INCLUDE_CHECK_COMPILER", "clang++")
    if wanted == "build":
        return None
    return shutil.which(wanted)


def compiled_alone(usage, scriptusage, build_dir):
    """The sources a file-by-file build compiles, as normalised absolute paths."""
    database = os.path.join(build_dir, "compile_commands.json")
    if not os.path.isfile(database):
        scriptusage.fail(usage, "--alone-in %s: no compile_commands.json (configure it first, e.g. make configure PRESET=release)" % build_dir)
    with open(database) as f:
        entries = json.load(f)
    if any("/Unity/unity_" in e["file"].replace(os.sep, "/") for e in entries):
        scriptusage.fail(usage, "--alone-in %s: a unity build, whose files are not compiled on their own" % build_dir)
    return {os.path.normpath(os.path.join(e["directory"], e["file"])) for e in entries}


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import scriptusage
    usage = "usage: check-includes.py [--alone-in <other build dir>] <build dir> [jobs] [source...]\n" + __doc__
    arguments = sys.argv[1:]
    alone = set()
    if arguments[:1] == ["--alone-in"]:
        if len(arguments) < 2 or not os.path.isdir(arguments[1]):
            scriptusage.fail(usage, "--alone-in: no such folder" + (" " + arguments[1] if len(arguments) > 1 else ""))
        alone = compiled_alone(usage, scriptusage, arguments[1])
        arguments = arguments[2:]
    build_dir, jobs = scriptusage.build_and_jobs(usage, arguments)
    if not os.path.isfile(os.path.join(build_dir, "compile_commands.json")):
        print("check-includes.py: %s: no compile_commands.json (configure it first, e.g. make configure PRESET=ci)" % build_dir,
              file=sys.stderr)
        return 2
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    todo = [c for c in checks(build_dir, entries) if c[0] not in alone]
    if len(arguments) > 2:
        wanted = scriptusage.named_sources(usage, arguments, {c[0] for c in todo}, build_dir + "'s unity batches")
        todo = [c for c in todo if c[0] in wanted]
    else:
        todo = [c for c in todo if not c[3]]
        # A build compiled file by file has had every file compiled on its own already: checking
        # it would pass over nothing and say so as a success.
        if not todo:
            scriptusage.fail(usage, "%s: no unity batches to check (the check reads a unity build, e.g. build/ci)" % build_dir)
    parser = choose_parser()
    pchs = {}
    if parser:
        pchs = clang_precompiled_headers(parser, precompiled_headers(entries),
                                         os.path.join(os.path.abspath(build_dir), "include-check"), jobs)
    failed = []
    again = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for done in as_completed([pool.submit(run, c, parser, pchs) for c in todo]):
            source, status, output, reparsed = done.result()
            if reparsed:
                again.append(source)
            if status != 0:
                failed.append(source)
                sys.stdout.write(output)
    if failed:
        print("check-includes: %d of %d files do not compile on their own (each must include what "
              "it uses):" % (len(failed), len(todo)), file=sys.stderr)
        for s in failed:
            print("  " + os.path.relpath(s), file=sys.stderr)
        return 1
    if again:
        # Each costs a parse by both compilers: worth a look when the list grows.
        print("check-includes: parsed again by the build's compiler after %s rejected them:" % parser)
        for s in sorted(again):
            print("  " + os.path.relpath(s))
    print("check-includes: %d files compile on their own%s" % (
        len(todo), " (parsed by %s, %d of them again by the build's compiler)" % (parser, len(again)) if parser else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
