# Thin wrapper over the CMake presets. `make run` and `make test` do all the set-up themselves.
PRESET ?= dev
JOBS ?= $(shell nproc)
RUN_ARGS ?=
# Frames the client runs (at 60 a second): enough for login, download and plan.
FRAMES ?= 300
# A file for the last frame as a PNG picture; empty for none.
SCREENSHOT ?=

# ccache keys on paths relative to the tree, so a clone in another folder reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := time_macros

.PHONY: deps configure build test run bench clean

deps:
	@Tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test:
	@$(MAKE) --no-print-directory build PRESET=ci
	@ctest --preset ci -j $(JOBS)
	@$(MAKE) --no-print-directory build PRESET=tsan
	@Tools/run-tsan-tests.sh $(JOBS)

# Only what the run starts: the player with its data folder, the simulator and the console client.
RUN_TARGETS := varav-player PlayerDataFolder varav-home-server ClientConsole

run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target $(RUN_TARGETS)
	@VARAV_FRAMES=$(FRAMES) VARAV_SCREENSHOT=$(SCREENSHOT) Tools/run-client.sh build/$(PRESET) $(RUN_ARGS)

bench:
	@$(MAKE) --no-print-directory build PRESET=bench
	@echo "Benchmarks are in build/bench/Bench/"

clean:
	@rm -rf build
