#!/usr/bin/env python3
"""Compiles every source file of an optimised build with its own flags, code generated and thrown
away, and fails on any compiler warning: some warnings (a variable clobbered by longjmp, an access
out of an object's bounds after inlining) only come from the optimiser, so the unoptimised builds
of the tests never see them, while the release and bench builds would show them to every user.

    check-optimised-warnings.py <build dir>... [jobs] [source...]

Each <build dir> is a configured optimised build (e.g. build/release after `make configure
PRESET=release`, build/bench after `make configure PRESET=bench`); none need be built. Every file
any of them compiles is checked: a file a later build compiles at the same optimisation as an
earlier one is checked once, with the earlier one's flags, so the bench build adds only what the
release build lacks (the benchmarks and the support sources they share with the tests). Each build's precompiled headers are made first, from its own
commands, into <build dir>/optimised-check (a file reads the precompiled header as it does in the
build: what the optimiser inlines, and so what it warns of, follows from it), and the sources the
build generates (the shader language's parser and scanner) are made by its own commands; the
build's other files are left as they are. Nothing else is written: each object goes to /dev/null.
With sources named, only those are compiled.
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor, as_completed


def command_of(entry):
    return entry.get("arguments") or shlex.split(entry["command"])


def with_output(args, output):
    args = list(args)
    args[args.index("-o") + 1] = output
    return args


def relocated(args, copies):
    """The command with each precompiled header the check has a copy of read from the copy."""
    args = list(args)
    for at, a in enumerate(args[:-1]):
        if a == "-include" and args[at + 1] in copies:
            args[at + 1] = copies[args[at + 1]]
    return args


def copy_headers(build_dir, headers):
    """{the build's header: the check's copy} for every precompiled header, with its commands."""
    folder = os.path.join(os.path.abspath(build_dir), "optimised-check")
    copies, commands = {}, []
    for n, entry in enumerate(headers):
        args = command_of(entry)
        header = args[args.index("-include") + 1]
        copy = os.path.join(folder, str(n), os.path.basename(header))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copyfile(os.path.join(entry["directory"], header), copy)
        copies[header] = copy
        commands.append((entry, with_output(relocated(args, copies), copy + ".gch")))
    return copies, commands


SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inc")


def make_generated_sources(build_dir):
    """Runs the build's own commands that write sources (the shader language's parser and scanner):
    a build that is only configured has not made them, and the files that include them would fail
    here for that alone. A folder that is no ninja build has no such commands. Status and output of ninja."""
    if not os.path.isfile(os.path.join(build_dir, "build.ninja")):
        return 0, ""
    listed = subprocess.run(["ninja", "-C", build_dir, "-t", "targets", "all"], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if listed.returncode != 0:
        return listed.returncode, listed.stdout
    generated = []
    for line in listed.stdout.splitlines():
        target, _, rule = line.rpartition(": ")
        if rule == "CUSTOM_COMMAND" and target.endswith(SOURCE_ENDINGS) and not os.path.isabs(target):
            generated.append(target)
    if not generated:
        return 0, ""
    made = subprocess.run(["ninja", "-C", build_dir] + generated, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return made.returncode, made.stdout


def optimised(args):
    return any(a in ("-O2", "-O3", "-Os", "-Ofast") for a in args)


def optimisation(args):
    return [a for a in args if a.startswith("-O")][-1:]


def run(entry, args):
    p = subprocess.run(args, cwd=entry["directory"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return entry["file"], p.returncode, p.stdout


def split_arguments(usage, arguments):
    """`<build dir>... [jobs] [source...]`: the leading arguments that are no job count are build
    folders; each must be configured."""
    import scriptusage
    scriptusage.check(usage, arguments, 1, missing="no build folder given")
    builds = []
    while arguments and not arguments[0].isdigit() and not (builds and arguments[0].endswith(SOURCE_ENDINGS)):
        builds.append(arguments.pop(0))
    for folder in builds:
        scriptusage.build_and_jobs(usage, [folder])
    if not builds:
        scriptusage.fail(usage, "no build folder given")
    jobs = os.cpu_count()
    if arguments:
        if not (arguments[0].isdigit() and int(arguments[0]) > 0):
            scriptusage.fail(usage, "%s: not a job count (1 or more)" % arguments[0])
        jobs = int(arguments.pop(0))
    return builds, jobs, arguments


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import scriptusage
    usage = "usage: check-optimised-warnings.py <build dir>... [jobs] [source...]\n" + __doc__
    builds, jobs, named = split_arguments(usage, sys.argv[1:])
    headers, sources, seen = [], [], {}
    for build_dir in builds:
        database = os.path.join(build_dir, "compile_commands.json")
        if not os.path.isfile(database):
            scriptusage.fail(usage, "%s: no compile_commands.json (configure it first, e.g. make configure PRESET=release)" % build_dir)
        with open(database) as f:
            entries = json.load(f)
        own = [e for e in entries if "c++-header" not in command_of(e)]
        # An unoptimised build would pass over what the check is for.
        if not any(optimised(command_of(e)) for e in own):
            scriptusage.fail(usage, "%s: not an optimised build (e.g. build/release)" % build_dir)
        headers += [(build_dir, e) for e in entries if "c++-header" in command_of(e)]
        for e in own:
            key = (os.path.normpath(os.path.join(e["directory"], e["file"])), tuple(optimisation(command_of(e))))
            if key not in seen:
                seen[key] = build_dir
                sources.append(e)
    where = " or ".join(builds)
    if named:
        wanted = scriptusage.named_sources(usage, [None, None] + named, {os.path.normpath(e["file"]) for e in sources}, where)
        sources = [e for e in sources if os.path.normpath(e["file"]) in wanted]

    for build_dir in builds:
        status, output = make_generated_sources(build_dir)
        if status != 0:
            sys.stdout.write(output)
            print("check-optimised-warnings: the generated sources of %s could not be made" % build_dir, file=sys.stderr)
            return 1
    failed = []
    copies, header_commands = {}, []
    for build_dir in builds:
        made, commands = copy_headers(build_dir, [e for b, e in headers if b == build_dir])
        copies.update(made)
        header_commands += commands
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        # The precompiled headers as the builds make them; a warning in one is a warning too.
        for done in as_completed([pool.submit(run, e, args) for e, args in header_commands]):
            source, status, output = done.result()
            if status != 0 or "warning:" in output:
                failed.append(source)
                sys.stdout.write(output)
        if failed:
            print("check-optimised-warnings: a precompiled header does not build cleanly", file=sys.stderr)
            return 1
        todo = [pool.submit(run, e, with_output(relocated(command_of(e), copies), "/dev/null")) for e in sources]
        for done in as_completed(todo):
            source, status, output = done.result()
            if status != 0 or "warning:" in output:
                failed.append(source)
                sys.stdout.write(output)
    if failed:
        print("check-optimised-warnings: %d of %d files give a warning (or an error) in the optimised build:"
              % (len(failed), len(sources)), file=sys.stderr)
        for s in sorted(failed):
            print("  " + os.path.relpath(s), file=sys.stderr)
        return 1
    print("check-optimised-warnings: %d files compile without a warning at the build's optimisation (%s)" % (len(sources), where))
    return 0


if __name__ == "__main__":
    sys.exit(main())
