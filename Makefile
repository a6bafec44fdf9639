# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Two commands do everything on a fresh Debian or Ubuntu machine:
#   make run    install what is missing, build, start the game
#   make test   install what is missing, build, run the whole test suite
# `make` alone installs what is missing and builds everything into build/: the game, its assets
# and tools, and the test programs and benchmarks when their libraries are there (make test
# installs them).
#   make install [PREFIX=/usr/local] [DESTDIR=]   install what make built (see README.md)
#   make package                                  build/gubbleton_<version>_<arch>.deb

BUILD      := build
ASAN_BUILD := build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all bootstrap bootstrap-package bootstrap-test configure configure-test build \
	build-test run install package test test-fast test-asan bench perf-report format clean

all: build

bootstrap:
	@scripts/bootstrap.sh

bootstrap-package:
	@scripts/bootstrap.sh --package

bootstrap-test:
	@scripts/bootstrap.sh --test

# The test programs and benchmarks are built when their libraries are installed.
WITH_TESTS = $(shell scripts/bootstrap.sh --check --test && echo ON || echo OFF)

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DGUBBLETON_TESTS=$(WITH_TESTS) -DGUBBLETON_BENCHMARKS=$(WITH_TESTS) $(CMAKE_ARGS)

configure: bootstrap $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A build folder first made without the test libraries gets its tests once they are there.
configure-test: bootstrap-test $(BUILD)/CMakeCache.txt
	@grep -qx 'GUBBLETON_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt && \
	    grep -qx 'GUBBLETON_BENCHMARKS:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	    cmake -S . -B $(BUILD) -DGUBBLETON_TESTS=ON -DGUBBLETON_BENCHMARKS=ON

build-test: configure-test
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./gubbleton $(ARGS)

# Only copies what `make` built, so that `make && sudo make install` builds as the player and
# leaves nothing of root's in build/: cmake --install writes build/install_manifest.txt, which
# goes back to the build folder's owner.
install:
	@test -f $(BUILD)/cmake_install.cmake && test -x $(BUILD)/gubbleton || \
	    { echo "Nothing built to install: run make first (as yourself), then make install."; exit 1; }
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@if [ "$$(id -u)" -eq 0 ]; then chown --reference=$(BUILD) $(BUILD)/install_manifest.txt; fi

# The package holds the game, its message box, the baked files and the packaging files: only
# those are built, never the tests or benchmarks.
PACKAGE_TARGETS := gubbleton message_box assets packaging_files

package: bootstrap-package configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PACKAGE_TARGETS)
	cd $(BUILD) && cpack -G DEB

# The whole suite: the normal build, then the unit and scenario tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-fast test-asan

test-fast: build-test
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | bootstrap-test $(BUILD)/CMakeCache.txt
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGUBBLETON_SANITIZE=ON \
	    -DGUBBLETON_BENCHMARKS=OFF -DGUBBLETON_PREBAKED_DATA=$(abspath $(BUILD))/data $(CMAKE_ARGS)

test-asan: build-test $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build-test
	cd $(BUILD) && ./benchmarks

# docs/performance.md and docs/performance.png: the benchmarks and the real game under Xvfb,
# side by side with another build when BASELINE=its-build-folder is given (20 to 30 minutes;
# a measurement, so not part of test). REPORT_ARGS passes options on (tools/perf/report.sh -h).
perf-report: build-test
	tools/perf/report.sh -c $(BUILD) $(if $(BASELINE),-b $(BASELINE)) $(REPORT_ARGS)

format:
	clang-format -i src/*.cpp src/*.h src/launcher/*.cpp tools/bake/*.cpp tools/bake/*.h tests/*/*.cpp tests/*/*.h bench/*.cpp 2>/dev/null || true

clean:
	if [ -f $(BUILD)/CMakeCache.txt ]; then cmake --build $(BUILD) --target clean; fi
	rm -rf $(ASAN_BUILD)
	@echo "$(BUILD)/data/gb.dat, the best score, is kept."
