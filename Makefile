# SPDX-License-Identifier: MIT
# The two commands: `make run` and `make test`. Both install what is missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# Everything the build, the program and the tests need, as Debian 12 packages.
PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libxcb1-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox xdotool \
            desktop-file-utils appstream dpkg-dev file strace stress-ng x11-xkb-utils \
            scdoc lintian man-db groff-base gzip libgif-dev gifsicle \
            emscripten binaryen node-acorn nodejs chromium

# The web page, built with emscripten in its own folder beside the program's build. Debian's
# emscripten runs its JavaScript optimizer on Debian's acorn, which Node.js finds only there.
WEB_DIR := $(BUILD_DIR)/web
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps build web run test test-stress test-asan bench package clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
	@# The browser tests' npm packages, as pinned in package-lock.json, when missing or stale.
	@if [ ! -f node_modules/.package-lock.json ] || \
	    [ package-lock.json -nt node_modules/.package-lock.json ]; then \
	  npm ci --ignore-scripts --no-audit --no-fund; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

# build/web/valvetrain.html: the animation as one self-contained web page.
web: deps
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/valvetrain

test: build web
	cd $(BUILD_DIR) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The end-to-end and window tests five times over while a CPU hog keeps every core busy: a
# test that fails now and then under load fails here.
STRESS_REPEAT ?= 5
test-stress: build
	@cd $(BUILD_DIR) && { stress-ng --cpu $(JOBS) --quiet & hog=$$!; \
	  trap 'kill $$hog 2>/dev/null; wait $$hog 2>/dev/null' EXIT; \
	  echo "stress-ng keeps $(JOBS) cores busy (process $$hog)"; \
	  ctest -L '^(e2e|view)$$' --repeat until-fail:$(STRESS_REPEAT) --output-on-failure \
	    --no-tests=error -j $(JOBS); }

# The whole suite again, built with AddressSanitizer (LeakSanitizer on) and
# UndefinedBehaviorSanitizer; any report fails the run.
ASAN_DIR := build-asan
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALVETRAIN_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/sanitizers/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS) --label-exclude web

# Benchmarks, then start-up and memory against the floor program under Xvfb, then the web
# page in headless Chromium; see BENCHMARKS.md.
bench: build web
	$(BUILD_DIR)/bin/valvetrain-bench --startup-runs=10 --pause-lateness --json=$(BUILD_DIR)/bench.json
	VALVETRAIN_PAGE=$(WEB_DIR)/valvetrain.html node web/page_bench.mjs

# A Debian package in build/package/.
package: build
	cd $(BUILD_DIR) && cpack

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
