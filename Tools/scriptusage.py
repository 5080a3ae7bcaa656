"""The command line of the README's smaller scripts: --help prints the script's usage on stdout with
status 0; a switch it does not know, a missing or stray argument, or a build folder that holds no
build is one line naming the problem, then the usage on stderr, and status 2, before anything runs.
"""
import os
import sys


def fail(usage, line):
    """The usage error `line`, then the usage, and status 2."""
    sys.stderr.write("%s: %s\n%s\n" % (os.path.basename(sys.argv[0]), line, usage.rstrip()))
    sys.exit(2)


def check(usage, arguments, least, most=None, missing="an argument is missing", build=False):
    """`usage` starts with the "usage: <name> ..." line. With `build`, the first argument must be a
    configured build folder."""

    if "-h" in arguments or "--help" in arguments:
        print(usage.rstrip())
        sys.exit(0)
    for argument in arguments:
        if argument.startswith("-") and len(argument) > 1 and not argument[1:2].isdigit():
            fail(usage, "unknown option " + argument)
    if len(arguments) < least:
        fail(usage, missing)
    if most is not None and len(arguments) > most:
        fail(usage, "unexpected argument " + arguments[most])
    if build:
        folder = arguments[0]
        if not os.path.isdir(folder):
            fail(usage, "%s: no such folder" % folder)
        if not os.path.isfile(os.path.join(folder, "CMakeCache.txt")):
            fail(usage, "%s: not a build folder (build it first, e.g. make build PRESET=ci)" % folder)


def build_and_jobs(usage, arguments):
    """A check's `<build dir> [jobs] [source...]`: its configured build folder and its job count,
    the machine's processors when none is given."""
    check(usage, arguments, 1, missing="no build folder given", build=True)
    if len(arguments) > 1 and not (arguments[1].isdigit() and int(arguments[1]) > 0):
        fail(usage, "%s: not a job count (1 or more)" % arguments[1])
    return arguments[0], int(arguments[1]) if len(arguments) > 1 else os.cpu_count()


def named_sources(usage, arguments, known, where):
    """The sources a check's `<build dir> [jobs] [source...]` names, as normalised absolute paths:
    each one of `known`, or the usage error for the first that is not, not a source file of `where`."""
    wanted = {os.path.normpath(os.path.abspath(a)) for a in arguments[2:]}
    missing = sorted(wanted - set(known))
    if missing:
        fail(usage, "%s: not a source file of %s" % (os.path.relpath(missing[0]), where))
    return wanted
