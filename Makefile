# Two commands do everything on a fresh machine: `make run` and `make test`.
BUILD ?= out/release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build run test bench fuzz screenshots clean

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/tovrandel

test: build
	@BUILD=$(BUILD) scripts/run_tests.sh

bench: build
	@BUILD=$(BUILD) scripts/run_benchmarks.sh

screenshots: build
	@BUILD=$(BUILD) scripts/screenshots.sh

clean:
	rm -rf out build
