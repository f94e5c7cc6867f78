# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# Fuzzing: each target this many seconds in `make test`; `make fuzz` runs each 10^7 times.
FUZZ_SECONDS ?= 25
FUZZ_RUNS ?= 10000000
FUZZ_JOBS ?= $(JOBS)

.PHONY: run test build build-app deps deps-run asan fuzz-build fuzz-check fuzz

# What building and running the dictionary need, then what the tests need too.
deps-run:
	bash tools/deps/install.sh run

deps:
	bash tools/deps/install.sh test

# The dictionary alone: the tests and benchmarks are left out of the build tree's configuration.
build-app: deps-run
	cmake --preset app
	cmake --build --preset app -j $(JOBS)

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build-app
	./$(BUILD_DIR)/lorvan-dictionary

# Every test, then every C++ test again under address and undefined-behaviour sanitizers, then
# every fuzz target for a short while.
test: build
	ctest --preset default -j $(JOBS)
	$(MAKE) asan
	$(MAKE) fuzz-check

# The C++ tests built with clang-19 and run under ASan (leak checking on) and UBSan, then the
# end-to-end tests against that build's binary (it ends by _exit, so leaks go unchecked there).
# GTK's accessibility bridge is left out (NO_AT_BRIDGE): it keeps its bus connection for good.
asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The libFuzzer targets (fuzz/README.md): clang-19 with ASan and UBSan, in build-fuzz.
fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz-check: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run_fuzzers.sh build-fuzz/fuzz/bin build-fuzz/work

fuzz: fuzz-build
	FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run_fuzzers.sh build-fuzz/fuzz/bin build-fuzz/work
