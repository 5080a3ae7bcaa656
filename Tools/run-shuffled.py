#!/usr/bin/env python3
"""Runs every GoogleTest program of a build as its ctest entry does (the same command, filter,
environment and folder), with its cases in a shuffled order and repeated, so that a case that
passes only after another one, or only once per process, shows.

    run-shuffled.py <build folder> [--jobs N] [--repeat N] [--seed N] [--cpu LIST] [-R REGEX]

--cpu pins each program to the processors listed (taskset -c LIST), for the cases that start
threads and assume they get more than one processor; with --cpu-each every program gets one of
them to itself (as many programs at a time as processors listed). Each program's output goes to
<build folder>/shuffled/<entry>.log; a line a program says whether it passed, and the status is 1
when one did not. The time limit is the entry's own, doubled for the repeat.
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


def run(build, name, command, properties, repeat, seed, cpu):
    environment = dict(os.environ)
    for assignment in properties.get("ENVIRONMENT", []):
        key, _, value = assignment.partition("=")
        environment[key] = value
    arguments = list(command) + ["--gtest_shuffle", "--gtest_repeat=%d" % repeat, "--gtest_random_seed=%d" % seed]
    if cpu:
        arguments = ["taskset", "-c", cpu] + arguments
    limit = float(properties.get("TIMEOUT", 1500)) * repeat
    # ctest starts an entry without a folder of its own in the build folder of Tests/.
    folder = properties.get("WORKING_DIRECTORY", os.path.join(build, "Tests"))
    log = os.path.join(build, "shuffled", name + ".log")
    started = time.monotonic()
    with open(log, "w") as out:
        try:
            status = subprocess.run(arguments, cwd=folder, env=environment, stdout=out, stderr=subprocess.STDOUT,
                                    timeout=limit).returncode
        except subprocess.TimeoutExpired:
            status = "timed out"
    return name, status, time.monotonic() - started, log


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--repeat", type=int, default=2)
    parser.add_argument("--seed", type=int, default=0, help="0: a new one from the clock")
    parser.add_argument("--cpu", default="")
    parser.add_argument("--cpu-each", action="store_true")
    parser.add_argument("-R", dest="pattern", default="")
    options = parser.parse_args()
    seed = options.seed or int(time.time()) % 99999 + 1
    os.makedirs(os.path.join(options.build, "shuffled"), exist_ok=True)
    print("seed %d, repeat %d%s" % (seed, options.repeat, ", processors " + options.cpu if options.cpu else ""), flush=True)
    failed = []
    free = queue.Queue()
    for cpu in options.cpu.split(",") if options.cpu_each else [options.cpu] * options.jobs:
        free.put(cpu)

    def pinned(name, command, properties):
        cpu = free.get()
        try:
            return run(options.build, name, command, properties, options.repeat, seed, cpu)
        finally:
            free.put(cpu)

    jobs = free.qsize()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = [pool.submit(pinned, name, command, properties) for name, command, properties in entries(options.build, options.pattern)]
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
