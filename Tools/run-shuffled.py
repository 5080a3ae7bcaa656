#!/usr/bin/env python3
"""Runs every GoogleTest program of a build as its ctest entry does (the same command, filter,
environment and folder), with its cases in a shuffled order and repeated, so that a case that
passes only after another one, or only once per process, shows.

    run-shuffled.py <build folder> [--jobs N] [--repeat N] [--seed N] [--cpu LIST [--cpu-each]] [--loopback] [-R REGEX]

--cpu pins each program to the processors listed (taskset -c LIST), for the cases that start
threads and assume they get more than one processor; with --cpu-each every program gets one of
them to itself (as many programs at a time as processors listed). --loopback runs each program in
a network namespace of its own whose only interface is loopback (unshare -n, then ip link set lo
up), as on a machine or in a container without a network. Each program's output goes to
<build folder>/shuffled/<entry>.log; a line a program says whether it passed, and the status is 1
when one did not. The time limit is the entry's own, doubled for the repeat. A folder that holds
no built test program (missing, mistyped, or configured and not built) is refused with status 2
before anything is made: it would pass with "0 failed".
"""
import argparse
import concurrent.futures
import json
import os
import queue
import re
import subprocess
import sys
import time


def entries(build, pattern):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        name = test["name"]
        if pattern and not re.search(pattern, name):
            continue
        command = test.get("command") or []
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        # GoogleTest programs only: the managed suites run under their own console.
        if not command or not os.path.basename(command[0]).startswith(("Varav", "HomeServer")):
            continue
        yield name, command, properties


# A program in a network namespace of its own with loopback up, the only interface it has there.
# As root the namespace is made straight; otherwise in a user namespace of its own (unshare -r).
def loopback_only():
    return ["unshare", "-n" if os.geteuid() == 0 else "-rn", "sh", "-c", 'ip link set lo up && exec "$@"', "sh"]


def run(build, name, command, properties, repeat, seed, cpu, loopback=False):
    environment = dict(os.environ)
    for assignment in properties.get("ENVIRONMENT", []):
        key, _, value = assignment.partition("=")
        environment[key] = value
    arguments = list(command) + ["--gtest_shuffle", "--gtest_repeat=%d" % repeat, "--gtest_random_seed=%d" % seed]
    if loopback:
        arguments = loopback_only() + arguments
    if cpu:
        arguments = ["taskset", "-c", cpu] + arguments
    limit = float(properties.get("TIMEOUT", 1500)) * repeat
    # ctest starts an entry without a folder of its own in the build folder of Tests/.
    folder = properties.get("WORKING_DIRECTORY", os.path.join(build, "Tests"))
    log = os.path.join(build, "shuffled", name + ".log")
    started = time.monotonic()
    if not os.path.isfile(arguments[arguments.index(command[0])]):
        return name, "not built", 0.0, command[0]
    with open(log, "w") as out:
        try:
            status = subprocess.run(arguments, cwd=folder, env=environment, stdout=out, stderr=subprocess.STDOUT,
                                    timeout=limit).returncode
        except subprocess.TimeoutExpired:
            status = "timed out"
    return name, status, time.monotonic() - started, log


class Parser(argparse.ArgumentParser):
    """A usage error is one line naming the problem, then the usage, and status 2."""

    def error(self, message):
        sys.stderr.write("%s: %s\n" % (self.prog, message))
        self.print_help(sys.stderr)
        sys.exit(2)


def cpus(listing, parser):
    """The processors of a taskset list such as 0,2-3."""
    found = []
    for part in listing.split(","):
        first, dash, last = part.partition("-")
        if not first.isdigit() or (dash and not last.isdigit()) or (dash and int(last) < int(first)):
            parser.error("--cpu %s: not a list of processors (e.g. 0 or 0,1 or 0-3)" % listing)
        found.extend(range(int(first), int(last or first) + 1))
    return found


def parse(arguments):
    parser = Parser(description="Runs every GoogleTest program of a ctest build folder with its cases shuffled and repeated; "
                                "a line a program, status 1 when one failed.")
    parser.add_argument("build", metavar="<build folder>", nargs="?",
                        help="a built ctest folder, e.g. build/ci after make build PRESET=ci; its logs go to <build folder>/shuffled")
    parser.add_argument("--jobs", type=int, default=2, metavar="N", help="programs run at a time (default 2)")
    parser.add_argument("--repeat", type=int, default=2, metavar="N", help="runs of each program's cases in one process (default 2)")
    parser.add_argument("--seed", type=int, default=0, metavar="N",
                        help="the shuffle's seed, 1 to 99999 (default 0: a new one from the clock)")
    parser.add_argument("--cpu", default="", metavar="LIST",
                        help="pin each program to these processors (taskset -c LIST), e.g. 0 or 0,1")
    parser.add_argument("--cpu-each", action="store_true",
                        help="with --cpu: each program gets one of the listed processors to itself")
    parser.add_argument("--loopback", action="store_true",
                        help="run each program in a network namespace of its own whose only interface is loopback")
    parser.add_argument("-R", dest="pattern", default="", metavar="REGEX", help="only the ctest entries whose names match")
    options, rest = parser.parse_known_args(arguments)
    if rest:
        parser.error(("unknown option " if rest[0].startswith("-") else "unexpected argument ") + rest[0])
    if options.build is None:
        parser.error("no build folder given")
    if options.jobs < 1 or options.repeat < 1:
        parser.error("--jobs and --repeat take 1 or more")
    if options.cpu_each and not options.cpu:
        parser.error("--cpu-each needs --cpu")
    # GoogleTest takes seeds up to 99999 and quietly runs another one for a larger seed.
    if not 0 <= options.seed <= 99999:
        parser.error("--seed %d: not a seed (1 to 99999, or 0 for one from the clock)" % options.seed)
    if options.cpu:
        # A list taskset refuses would fail every program instead of saying so once.
        usable = os.sched_getaffinity(0)
        for cpu in cpus(options.cpu, parser):
            if cpu not in usable:
                parser.error("--cpu %s: processor %d is not one this process may run on (%s)"
                             % (options.cpu, cpu, ",".join(str(c) for c in sorted(usable))))
    if options.loopback:
        # A namespace that cannot be made would fail every program instead of saying so once.
        try:
            made = subprocess.run(loopback_only() + ["true"], capture_output=True, text=True)
            problem = made.stderr.strip().splitlines()[-1] if made.returncode != 0 and made.stderr.strip() else \
                "status %d" % made.returncode
        except OSError as error:
            made, problem = None, str(error)
        if made is None or made.returncode != 0:
            parser.error("--loopback: no network namespace with loopback up can be made here (%s)" % problem)
    if options.pattern:
        try:
            re.compile(options.pattern)
        except re.error as problem:
            parser.error("-R %s: %s" % (options.pattern, problem))
    # A folder with no test programs would pass with "0 failed": a mistyped or unbuilt folder.
    if not os.path.isdir(options.build):
        parser.error("%s: no such folder" % options.build)
    if not os.path.isfile(os.path.join(options.build, "CTestTestfile.cmake")):
        parser.error("%s: no test programs (not a configured build folder; build it first, e.g. make build PRESET=ci)" % options.build)
    found = list(entries(options.build, options.pattern))
    if options.pattern and not found and list(entries(options.build, "")):
        parser.error("-R %s: matches none of the test programs of %s" % (options.pattern, options.build))
    if not any(os.path.isfile(command[0]) for _, command, _ in found):
        parser.error("%s: no test programs built (build it first, e.g. make build PRESET=ci)" % options.build)
    return options, found


def main():
    options, found = parse(sys.argv[1:])
    seed = options.seed or int(time.time()) % 99999 + 1
    os.makedirs(os.path.join(options.build, "shuffled"), exist_ok=True)
    print("seed %d, repeat %d%s%s" % (seed, options.repeat, ", processors " + options.cpu if options.cpu else "",
                                      ", loopback only" if options.loopback else ""), flush=True)
    failed = []
    free = queue.Queue()
    for cpu in [str(c) for c in cpus(options.cpu, None)] if options.cpu_each else [options.cpu] * options.jobs:
        free.put(cpu)

    def pinned(name, command, properties):
        cpu = free.get()
        try:
            return run(options.build, name, command, properties, options.repeat, seed, cpu, options.loopback)
        finally:
            free.put(cpu)

    jobs = free.qsize()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = [pool.submit(pinned, name, command, properties) for name, command, properties in found]
        for future in concurrent.futures.as_completed(futures):
            name, status, seconds, log = future.result()
            print("%-44s %s %6.1f s" % (name, "passed" if status == 0 else "FAILED (%s) %s" % (status, log), seconds),
                  flush=True)
            if status != 0:
                failed.append(name)
    print("%d failed%s" % (len(failed), ": " + " ".join(sorted(failed)) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
