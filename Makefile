# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps asan

deps:
	bash tools/deps/install.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./$(BUILD_DIR)/lorvan-dictionary

# Every test, then every C++ test again under address and undefined-behaviour sanitizers.
test: build
	ctest --preset default -j $(JOBS)
	$(MAKE) asan

# The C++ tests built with clang-19 and run under ASan (leak checking on) and UBSan. GTK's
# accessibility bridge is left out there (NO_AT_BRIDGE): it keeps its bus connection for good.
asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
