# Two commands do everything on a fresh machine: `make run` and `make test`.
BUILD ?= out/release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: setup build run test sanitize bench fuzz screenshots format lint clean

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/tovrandel

test: build
	@BUILD=$(BUILD) JOBS=$(JOBS) scripts/run_tests.sh

sanitize: setup
	@scripts/run_sanitized_tests.sh

bench: build
	@BUILD=$(BUILD) scripts/run_benchmarks.sh

fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz.sh

screenshots: build
	@BUILD=$(BUILD) scripts/screenshots.sh

format: setup
	@JOBS=$(JOBS) scripts/lint.sh format

lint: setup
	@BUILD=$(BUILD) JOBS=$(JOBS) scripts/lint.sh

clean:
	rm -rf out build
