# Two commands do everything on a fresh Debian or Ubuntu machine:
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run the whole test suite
# `make` alone installs what is missing and builds everything into build/.

BUILD      := build
ASAN_BUILD := build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: all bootstrap configure build run test test-fast test-asan bench perf-report format clean

all: build

bootstrap:
	@scripts/bootstrap.sh

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: bootstrap $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./gubbleton $(ARGS)

# The whole suite: the normal build, then the unit and scenario tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-fast test-asan

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | bootstrap $(BUILD)/CMakeCache.txt
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGUBBLETON_SANITIZE=ON \
	    -DGUBBLETON_BENCHMARKS=OFF -DGUBBLETON_PREBAKED_DATA=$(abspath $(BUILD))/data $(CMAKE_ARGS)

test-asan: build $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	cd $(BUILD) && ./benchmarks

# docs/performance.md and docs/performance.png: the benchmarks and the real game under Xvfb,
# side by side with another build when BASELINE=its-build-folder is given (about 15 minutes;
# a measurement, so not part of test). REPORT_ARGS passes options on (tools/perf/report.sh -h).
perf-report: build
	tools/perf/report.sh -c $(BUILD) $(if $(BASELINE),-b $(BASELINE)) $(REPORT_ARGS)

format:
	clang-format -i src/*.cpp src/*.h tools/bake/*.cpp tools/bake/*.h tests/*/*.cpp tests/*/*.h bench/*.cpp 2>/dev/null || true

clean:
	if [ -f $(BUILD)/CMakeCache.txt ]; then cmake --build $(BUILD) --target clean; fi
	rm -rf $(ASAN_BUILD)
	@echo "$(BUILD)/data/gb.dat, the best score, is kept."
