#!/usr/bin/env python3
# Reads the client's output as it comes, stamping each line; finds the player's process to learn
# when it started and how much memory it held at most; prints one line of figures at the end.
import os, sys, threading, time

#
#   start-up-watch.py <player program> <stage times file>     the client's output on stdin
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
import scriptusage

scriptusage.check("usage: start-up-watch.py <player program> <stage times file>\n"
                  "  Reads the client's output on stdin, stamping each line; prints the start's figures at the end.",
                  sys.argv[1:], 2, 2, missing="a player program and a stage times file needed")
if not os.access(sys.argv[1], os.X_OK) or os.path.isdir(sys.argv[1]):
    scriptusage.fail("usage: start-up-watch.py <player program> <stage times file>", "%s: not a program" % sys.argv[1])
player, times_path = sys.argv[1], sys.argv[2]
ticks = os.sysconf("SC_CLK_TCK")
state = {"pid": None, "start": None, "hwm": 0}
# The peak when the player says its frames are done, before its quit: the quit's own work (the
# runtime's threads finishing theirs) can add to the peak of the whole start.
running_hwm = None


def find_player():
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/exe" % pid) == player:
                return int(pid)
        except OSError:
            pass
    return None


def watch():
    while True:
        pid = state["pid"] or find_player()
        if pid is None:
            time.sleep(0.002)
            continue
        state["pid"] = pid
        try:
            if state["start"] is None:
                with open("/proc/%d/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                # Field 22 counts clock ticks since boot, the boot-time clock's origin.
                state["start"] = int(fields[19]) / ticks
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        state["hwm"] = max(state["hwm"], int(line.split()[1]))
        except OSError:
            return
        time.sleep(0.01)


threading.Thread(target=watch, daemon=True).start()
plan_ready = None
plan_built = None
# Where the stage times' clock started, after the process did (the player's last words).
origin = float("nan")
for line in sys.stdin:
    if plan_ready is None and "Home: plan ready" in line:
        plan_ready = time.clock_gettime(time.CLOCK_BOOTTIME)
    # A large plan goes on building after it shows; its end is a developer's line (VARAV_DEBUG_LOG).
    if plan_built is None and "floor plan: every level built" in line:
        plan_built = time.clock_gettime(time.CLOCK_BOOTTIME)
    if running_hwm is None and line.startswith("Ran ") and " frames" in line and state["pid"] is not None:
        try:
            with open("/proc/%d/status" % state["pid"]) as f:
                running_hwm = max(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
        except (OSError, ValueError):
            pass
    if "Stage times: their clock started" in line:
        origin = float(line.split("started")[1].split()[0])
rows = [l.split() for l in open(times_path)]
start = rows[0].index("start")
first_frame = float(rows[1][start]) / 1000.0
# The first frame is on screen when the second begins: its scripts' start-up (the runtime compiling
# what they call first) is inside it.
first_shown = float(rows[2][start]) / 1000.0 if len(rows) > 2 else float("nan")
ready = plan_ready - state["start"] if plan_ready is not None and state["start"] is not None else float("nan")
print("first frame %.3f s after main, shown at %.3f s (%.3f s after the process started); plan ready %.3f s after "
      "the process started (10 ms ticks); peak resident %.1f MB"
      % (first_frame, first_shown, origin + first_shown, ready, state["hwm"] / 1024.0)
      + ("; plan built %.3f s after the process started" % (plan_built - state["start"])
         if plan_built is not None and state["start"] is not None else "")
      + ("; peak before the quit %.1f MB" % (running_hwm / 1024.0) if running_hwm is not None else ""))
