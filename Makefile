# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps

deps:
	bash tools/deps/install.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./$(BUILD_DIR)/lorvan-dictionary

test: build
	ctest --preset default -j $(JOBS)
