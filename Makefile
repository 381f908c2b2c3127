# Quillwerk: `make run` and `make test` do the whole set-up on a fresh Debian 12 machine.
PRESET ?= default
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))

.PHONY: all deps configure build program run test bench specimen clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset $(PRESET)

build: configure
	@cmake --build --preset $(PRESET)

# The program and its database files only, not the tests and benchmarks.
program: configure
	@cmake --build --preset $(PRESET) --target Quillwerk quillwerk_data

run: program
	@scripts/run-program $(BUILD_DIR)/bin/Quillwerk

test: build
	@scripts/run-tests $(PRESET)

bench: build
	@$(BUILD_DIR)/bin/quillwerk-bench

specimen: build
	@cmake --build --preset $(PRESET) --target specimen

clean:
	@rm -rf build build-debug build-tsan
