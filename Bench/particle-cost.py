#!/usr/bin/env python3
# What a stored particle count costs a frame of the tour on this machine's renderer: the tour's
# data folder with its particle system's stored maximum set to each count and its four bursts full
# (65,535 each, all in use), so that the system holds its maximum from the first cycle on; each run
# plays FRAMES frames (default 300) with -stagetimes, and its line gives the p50 and p95 of the
# later half's frames (the main thread's CPU time plus its time off the processor: the frame as it
# is seen), the main thread's CPU time and the other threads' (the rasteriser's, the jobs'), and
# the same of the intact tour beside it. The bound on a stored maximum
# (ParticleSystem::kMaxStoredParticles) is set from these figures.
#
#   Bench/particle-cost.py <build folder> <count>... [--cpus 6,7]     e.g. Bench/particle-cost.py build/dev 5000 20000
#
# A count written legacy<N> sets the tour's legacy emitter's least and greatest emission to N a
# second instead (its particles live 5 s; the emitter holds 16,250 at most).
import os, shutil, socket, statistics, struct, subprocess, sys, tempfile


def later_frames(path):
    with open(path) as f:
        rows = [line.split() for line in f.read().splitlines()[1:]]
    # The columns: frame, six stages, total, offcpu, ...
    rows = rows[len(rows) // 2:]
    later = sorted(float(r[7]) + float(r[8]) for r in rows)
    # Of the frame, the main thread's own CPU time and the rasteriser's and jobs' (the process's
    # CPU time less the main thread's).
    cpu = statistics.median(float(r[7]) for r in rows)
    others = statistics.median(float(r[12]) - float(r[7]) for r in rows)
    return statistics.median(later), later[int(0.95 * (len(later) - 1))], cpu, others


def damaged_legacy(intact, emission):
    # The tour's legacy emitter: sizes 0.4, energies 5, then its least and greatest emission; it
    # holds at most 16,250 particles whatever they are.
    data = bytearray(intact)
    at = data.find(struct.pack("<6f", 0.4, 0.4, 5.0, 5.0, 50.0, 50.0))
    if at < 0:
        sys.exit("particle-cost: the tour's legacy emitter is not where it was looked for")
    struct.pack_into("<2f", data, at + 16, emission, emission)
    return bytes(data)


def damaged(intact, count):
    if count.startswith("legacy"):
        return damaged_legacy(intact, float(count[len("legacy"):]))
    count = int(count)
    data = bytearray(intact)
    bursts = data.find(struct.pack("<4H", 30, 30, 30, 30))
    # The initial module ends with its gravity modifier, inherited velocity and maximum, before the
    # shape and emission modules.
    limit = data.rfind(struct.pack("<ffi", 0.0, 0.0, 1000), 0, bursts) + 8
    if bursts < 0 or limit < 8:
        sys.exit("particle-cost: the tour's particle system is not where it was looked for")
    struct.pack_into("<i", data, limit, count)
    struct.pack_into("<4H", data, bursts, 65535, 65535, 65535, 65535)
    data[bursts + 8 + 16] = 4
    return bytes(data)


def run(build, folder, frames, pin):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    times = os.path.join(folder, "times.txt")
    env = dict(os.environ, VARAV_TOUR_PORT=str(port), VARAV_NETWORK_BIND_ADDRESS="127.0.0.1")
    command = pin + [os.path.join(build, "varav-player"), "-datafolder", os.path.join(folder, "data"), "-appdataroot",
                     os.path.join(folder, "app"), "-frames", str(frames), "-nopacing", "-captureframerate", "30", "-batchmode",
                     "-stagetimes", times]
    result = subprocess.run(command, cwd=build, env=env, capture_output=True, text=True, timeout=600)
    lines = [l for l in (result.stdout + result.stderr).splitlines() if "maximum particle count" in l]
    return later_frames(times), lines


def usage_checked(arguments):
    """The build folder, the counts and the processors to pin to, or one line and status 2 before
    anything runs."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
    import scriptusage
    text = "usage: particle-cost.py <build folder> <count>... [--cpus LIST]\n" + "".join(
        line[2:] + "\n" for line in open(os.path.abspath(__file__)).read().splitlines()[1:] if line.startswith("#"))
    args = list(arguments)
    pin = []
    if "--cpus" in args:
        at = args.index("--cpus")
        if at + 1 >= len(args):
            scriptusage.fail(text, "--cpus needs a list of processors, e.g. 6,7")
        cpus = args[at + 1]
        if not all(part and all(p.isdigit() for p in part.split("-", 1)) for part in cpus.split(",")):
            scriptusage.fail(text, "--cpus %s: not a list of processors" % cpus)
        pin = ["taskset", "-c", cpus]
        del args[at:at + 2]
    scriptusage.check(text, args, 2, missing="needs a build folder and a count", build=True)
    if not os.path.isdir(os.path.join(args[0], "TourData")):
        scriptusage.fail(text, "%s: no TourData in it (build the PlayerDataFolder target)" % args[0])
    for count in args[1:]:
        digits = count[len("legacy"):] if count.startswith("legacy") else count
        if not (digits.isdigit() and int(digits) > 0):
            scriptusage.fail(text, "%s: not a count (1 or more, or legacy<N>)" % count)
    return os.path.realpath(args[0]), args[1:], pin


def main():
    build, counts, pin = usage_checked(sys.argv[1:])
    frames = int(os.environ.get("FRAMES", "300"))
    with tempfile.TemporaryDirectory(prefix="varav-particle-cost.") as out:
        shutil.copytree(os.path.join(build, "TourData"), os.path.join(out, "data"))
        os.makedirs(os.path.join(out, "app"))
        main_data = os.path.join(out, "data", "mainData")
        with open(main_data, "rb") as f:
            intact = f.read()
        (p50, p95, cpu, others), _ = run(build, out, frames, pin)
        print(f"intact            later p50 {p50:7.1f} ms  p95 {p95:7.1f} ms  (main thread CPU {cpu:.1f}, other threads {others:.1f})")
        for count in counts:
            with open(main_data, "wb") as f:
                f.write(damaged(intact, count))
            (p50, p95, cpu, others), lines = run(build, out, frames, pin)
            said = f"  {lines[0].split('default: ', 1)[-1]}" if lines else ""
            shown = f"{int(count):,}" if not count.startswith("legacy") else f"legacy emission {float(count[6:]):g}"
            print(f"{shown:>13} stored  later p50 {p50:7.1f} ms  p95 {p95:7.1f} ms  (main thread CPU {cpu:.1f}, other threads "
                  f"{others:.1f}){said}")


if __name__ == "__main__":
    main()
