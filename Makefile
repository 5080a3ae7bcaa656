# Thin wrapper over the CMake presets. `make run` and `make test` do all the set-up themselves.
PRESET ?= dev
JOBS ?= $(shell nproc)
# A job count that is none (abc, 0) would have the build take every processor with nothing said.
ifneq ($(shell printf '%s' '$(JOBS)' | grep -Ex '[1-9][0-9]{0,3}'),$(JOBS))
$(error JOBS=$(JOBS): not a job count (1 or more))
endif
RUN_ARGS ?=
# Frames the client runs (at 60 a second): enough for login, download and plan.
FRAMES ?= 300
# A file for the last frame as a PNG picture; empty for none.
SCREENSHOT ?=

# Seconds each fuzz target runs under `make fuzz`, and how many run side by side (one CPU each).
FUZZ_SECONDS ?= 300
FUZZ_PARALLEL ?= 1

# ccache keys on paths relative to the tree, so a clone in another folder reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: deps configure build test run run-targets tour tour-targets bench fuzz clean

deps:
	@Tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Every step runs to its end, whatever an earlier one gave, and one summary names each step's failures.
test: deps
	@Tools/run-tests.sh $(JOBS)

# Only what the run starts: the player with its data folder, the simulator and the console client.
RUN_TARGETS := varav-player PlayerDataFolder varav-home-server ClientConsole

# The picture's name goes through the environment, so that one with spaces stays one name.
run tour: export VARAV_SCREENSHOT = $(SCREENSHOT)
# The script is exec'd, so that it is make's own child: a SIGTERM to make (a CI runner's stop, job
# control) reaches it, and make waits while it ends the player and the simulator and removes the
# run's folder. Behind a shell it would run on alone.
run: run-targets
	@VARAV_FRAMES=$(FRAMES) exec Tools/run-client.sh build/$(PRESET) $(RUN_ARGS)

run-targets: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target $(RUN_TARGETS)

# The tour level: the player on the tour's data folder, headless, for FRAMES frames at a captured 30
# a second, so that every run shows the same ten seconds. Its server listens on loopback only. The
# script is exec'd, as `make run`'s is: a SIGTERM to make reaches it and it ends the player, whose
# port would otherwise stay taken; its status is 1 when the tour's server did not start.
tour: tour-targets
	@exec Tools/run-tour.sh build/$(PRESET) $(FRAMES) "$$VARAV_SCREENSHOT"

tour-targets: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target varav-player PlayerDataFolder

bench:
	@$(MAKE) --no-print-directory build PRESET=bench
	@echo "Benchmarks are in build/bench/Bench/"

# The fuzz targets built with clang and libFuzzer in build/fuzz, each run FUZZ_SECONDS.
fuzz:
	@Tools/run-fuzz.sh $(FUZZ_SECONDS) $(JOBS) $(FUZZ_PARALLEL)

clean:
	@rm -rf build
