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
