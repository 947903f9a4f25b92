# SPDX-License-Identifier: MIT
# The two commands: `make run` and `make test`. Both install what is missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Tests at once: most of an end-to-end test's time is waiting for a program, a window or a
# browser, each in a session of its own, so a few times the cores.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 4 )))

# What each step needs, as Debian 12 packages. The build: a compiler, CMake, Qt and the
# libraries the programs link, gettext's tools for the catalogs of every language, and for what
# `make build` builds beside them (tests, benchmarks, manual pages, the package) GoogleTest,
# Google Benchmark, scdoc, po4a (the manual pages in other languages) and dpkg-dev, and for the
# KDE test sessions' input client xkbcommon and KWin's fake input protocol.
BUILD_PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev \
                  libwayland-dev zlib1g-dev libgif-dev libgtest-dev libgmock-dev libbenchmark-dev \
                  gettext scdoc po4a dpkg-dev gzip libxkbcommon-dev plasma-wayland-protocols
# Running the program: on X11, and natively on a Wayland desktop.
RUN_PACKAGES := qt6-qpa-plugins qt6-wayland
# The web page, with the catalogs it carries.
WEB_PACKAGES := emscripten binaryen node-acorn nodejs gettext
# The tests: a private X server with a window manager and real input; the Wayland sessions,
# sway headless (wayvnc for its input devices, wtype for keys, grim for the screen, jq to read
# its window tree), weston inside an Xvfb and GNOME's gnome-shell headless (its screen pictures
# read with GdkPixbuf, key names looked up with xkbcommon), with the program on Qt's Wayland
# plugin; KDE Plasma's KWin, on Wayland with its Breeze decorations (Python's D-Bus client for
# its scripts and screenshots) and on X11; each session's own D-Bus session bus and
# accessibility bus, as a desktop session has, and Python's AT-SPI client to read the
# program's accessibility tree, and the screen reader Orca with speech-dispatcher (its speech
# written down through the generic module, its sound to a null ALSA device); the system-call
# trace, the package's and the manual pages' checks, the metadata validators, the browser tests
# (Chromium, Firefox ESR, and WebKitGTK's MiniBrowser with its WebDriver, in an Xvfb of its own
# whose scale xsettingsd sets), gnuplot for the test of the benchmarks' plots, and xmllint for
# the drawings the exporter writes.
TEST_PACKAGES := qt6-qpa-plugins qt6-wayland xvfb openbox xdotool x11-xkb-utils \
                 dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0 \
                 sway wayvnc wtype grim jq weston \
                 gnome-shell gir1.2-gdkpixbuf-2.0 libxkbcommon0 util-linux strace file \
                 kwin-wayland kwin-x11 kwin-style-breeze \
                 desktop-file-utils appstream lintian man-db groff-base nodejs chromium firefox-esr \
                 python3 gnuplot-nox orca speech-dispatcher speech-dispatcher-espeak-ng procps \
                 libwebkit2gtk-4.1-0 webkit2gtk-driver xsettingsd libxml2-utils
# What `make check` runs beside the build: Qt's platform plugins (the window tests run on its
# offscreen one), Python for the checks of the catalogs and of the docs' links, gnuplot for the
# plots, man for the manual pages, xmllint for the drawings the exporter writes.
CHECK_PACKAGES := qt6-qpa-plugins python3 gnuplot-nox man-db groff-base libxml2-utils
# The benchmarks' GIF comparison, the X11 and sway sessions they run the window in (with their
# buses), the browsers they run the page in, and gnuplot, which draws their plots; the CPU hog
# of `make test-stress`.
BENCH_PACKAGES := gifsicle xvfb openbox xdotool qt6-wayland sway wayvnc wtype grim jq util-linux \
                  dbus-daemon dbus-bin at-spi2-core \
                  nodejs chromium firefox-esr libwebkit2gtk-4.1-0 webkit2gtk-driver xsettingsd \
                  python3 gnuplot-nox
STRESS_PACKAGES := stress-ng
# The fuzz targets: clang and its libFuzzer (Debian 12's clang is 14).
FUZZ_PACKAGES := clang libfuzzer-14-dev
PACKAGES := $(sort $(BUILD_PACKAGES) $(RUN_PACKAGES) $(WEB_PACKAGES) $(TEST_PACKAGES) $(CHECK_PACKAGES) \
                   $(BENCH_PACKAGES) $(STRESS_PACKAGES) $(FUZZ_PACKAGES))

# The web page, built with emscripten in its own folder beside the program's build. Debian's
# emscripten runs its JavaScript optimizer on Debian's acorn, which Node.js finds only there.
WEB_DIR := $(BUILD_DIR)/web
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps build-deps run-deps web-deps test-deps check-deps bench-deps stress-deps fuzz-deps \
        build web run test check test-stress test-asan fuzz fuzz-merge bench package pot update-po \
        clean

# Installs those of the packages named in $(1) that are not installed, and nothing when all
# are: one dpkg-query for the lot.
define install-missing
@installed=$$(dpkg-query -W -f='$${db:Status-Abbrev} $${Package}\n' $(1) 2>/dev/null | \
  sed -n 's/^ii  *//p'); \
missing=$$(for p in $(1); do echo "$$installed" | grep -qx "$$p" || echo $$p; done); \
if [ -n "$$missing" ]; then \
  echo "Installing:" $$missing; \
  $(SUDO) apt-get update && \
  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
fi
endef

deps: build-deps run-deps web-deps test-deps check-deps bench-deps stress-deps fuzz-deps \
      node_modules/.package-lock.json
build-deps:
	$(call install-missing,$(BUILD_PACKAGES))
run-deps:
	$(call install-missing,$(RUN_PACKAGES))
web-deps:
	$(call install-missing,$(WEB_PACKAGES))
test-deps:
	$(call install-missing,$(TEST_PACKAGES))
check-deps:
	$(call install-missing,$(CHECK_PACKAGES))
bench-deps:
	$(call install-missing,$(BENCH_PACKAGES))
stress-deps:
	$(call install-missing,$(STRESS_PACKAGES))
fuzz-deps:
	$(call install-missing,$(FUZZ_PACKAGES))

# The browser tests' npm packages, as pinned in package-lock.json: installed when missing or
# older than the lock file, and only for the tests that use them. npm itself comes with Debian's
# npm package where Node.js has none of its own (Debian's nodejs), and only there: a Node.js
# that brings its npm conflicts with that package.
node_modules/.package-lock.json: package-lock.json | test-deps
	$(if $(shell command -v npm),,$(call install-missing,npm))
	npm ci --ignore-scripts --no-audit --no-fund

build: build-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

# build/web/valvetrain.html: the animation as one self-contained web page.
web: web-deps
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

run: build run-deps
	$(BUILD_DIR)/bin/valvetrain

# Runs CTest in the folder $(1) with the arguments $(2), then tells how many tests passed only on
# a second try, and why (testing/flaky_passes.sh); CTest's verdict is the command's.
define ctest-run
cd $(1) && { ctest --output-on-failure --no-tests=error -j $(TEST_JOBS) $(2); status=$$?; \
  sh $(CURDIR)/testing/flaky_passes.sh Testing/Temporary/LastTest.log; exit $$status; }
endef

test: build web test-deps node_modules/.package-lock.json
	@$(call ctest-run,$(BUILD_DIR),)

# The quick answer while working: the tests that need no display session and no browser.
CHECK_LABELS := core|cli|view|exporter|i18n|docs|fuzz|man|harness
check: build check-deps
	@$(call ctest-run,$(BUILD_DIR),-L '^($(CHECK_LABELS))$$')

# The end-to-end and window tests twice over while a CPU hog keeps every core busy: a test
# that fails now and then under load fails here. The end-to-end tests run so on X11 and sway;
# those of the sessions in UNSTRESSED_SESSIONS (their kinds, apart by |) run once, in `make
# test`, so that CI stays inside its time. Every way out of the program on sway and weston
# (Escape, a double-click, the close request and Alt+F4) runs 10 times: there a loaded desktop
# can catch the toolkit's teardown out.
STRESS_REPEAT ?= 2
EXIT_REPEAT ?= 10
UNSTRESSED_SESSIONS ?= weston|gnome|kde|kde-x11
WAYLAND_EXIT_TESTS := ^(sway|weston)\.(RealInputTest\.(EscapeEnds|DoubleClickEnds)|WindowTest\.(TheWindowSystemsCloseRequest|AltF4))
test-stress: build test-deps stress-deps
	@stress-ng --cpu $(JOBS) --quiet & hog=$$!; \
	trap 'kill $$hog 2>/dev/null; wait $$hog 2>/dev/null' EXIT; \
	echo "stress-ng keeps $(JOBS) cores busy (process $$hog)"; \
	( $(call ctest-run,$(BUILD_DIR),-L '^(e2e-.*|view)$$' -LE '^e2e-($(UNSTRESSED_SESSIONS))$$' \
	    -E '$(WAYLAND_EXIT_TESTS)' --repeat until-fail:$(STRESS_REPEAT)) ) && \
	( $(call ctest-run,$(BUILD_DIR),-R '$(WAYLAND_EXIT_TESTS)' --repeat until-fail:$(EXIT_REPEAT)) )

# The whole suite again, built with AddressSanitizer (LeakSanitizer on, what it passes over
# built into every program: sanitizers/lsan_suppressions.cpp) and UndefinedBehaviorSanitizer;
# any report fails the run. Not the page (not built with them), nor the two minutes of random
# input (the fuzz targets' kept inputs, replayed here, drive the same core under the
# sanitizers), and the end-to-end tests on X11 and sway only, as under the hog: the window
# tests run every kind of window frame (the program's own caption strip too) offscreen.
ASAN_DIR := build-asan
test-asan: build-deps test-deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALVETRAIN_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	@export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS=print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1; \
	$(call ctest-run,$(ASAN_DIR),--label-exclude '^(web|soak|e2e-($(UNSTRESSED_SESSIONS)))$$')

# Each fuzz target for FUZZ_SECONDS in turn, in a clang build of its own, from the inputs kept
# in fuzz/corpus/ and fuzz/regressions/; new inputs go to $(FUZZ_DIR)/corpus/, an input that
# fails to $(FUZZ_DIR)/findings/, and the run stops at the first. Then the executions of each.
# `make fuzz-merge` shrinks fuzz/corpus/ with what the runs found (libFuzzer's -merge=1).
FUZZ_DIR := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := input_events packed_frames typed_character scale_factor exporter_options
fuzz: build-deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVALVETRAIN_FUZZ=ON -DVALVETRAIN_TESTS=OFF -DVALVETRAIN_BENCHMARKS=OFF \
	  -DVALVETRAIN_MAN_PAGES=OFF -DVALVETRAIN_PACKAGE=OFF -DVALVETRAIN_WEB_TESTS=OFF
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/findings; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    $(FUZZ_DIR)/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/findings/$$t- $(FUZZ_DIR)/corpus/$$t fuzz/corpus/$$t \
	    $$(test -d fuzz/regressions/$$t && echo fuzz/regressions/$$t) \
	    2> $(FUZZ_DIR)/$$t.log || { tail -n 40 $(FUZZ_DIR)/$$t.log; exit 1; }; \
	done; \
	for t in $(FUZZ_TARGETS); do \
	  printf '%-18s %s executions, no finding\n' $$t \
	    "$$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ_DIR)/$$t.log)"; \
	done
fuzz-merge:
	@set -e; for t in $(FUZZ_TARGETS); do \
	  rm -rf $(FUZZ_DIR)/merged/$$t; mkdir -p $(FUZZ_DIR)/merged/$$t $(FUZZ_DIR)/corpus/$$t; \
	  $(FUZZ_DIR)/bin/fuzz_$$t -merge=1 $(FUZZ_DIR)/merged/$$t fuzz/corpus/$$t \
	    $(FUZZ_DIR)/corpus/$$t 2> $(FUZZ_DIR)/$$t-merge.log; \
	  rm -rf fuzz/corpus/$$t; cp -r $(FUZZ_DIR)/merged/$$t fuzz/corpus/$$t; \
	  echo "$$t: $$(ls fuzz/corpus/$$t | wc -l) inputs kept"; \
	done

# Benchmarks, then start-up and memory against the floor program under Xvfb, how soon Orca
# speaks a change of the window and of the page (in desktop Chromium and Firefox), the pace on
# X11 and on Wayland (sway) and the CPU share at the start pace on sway, then the web page in
# headless Chromium and Firefox and in WebKit beside the desktop window; then the plots of
# docs/benchmarks.md drawn anew from the figures of this run.
bench: build web bench-deps node_modules/.package-lock.json
	VALVETRAIN_PAGE=$(WEB_DIR)/valvetrain.html $(BUILD_DIR)/bin/valvetrain-bench \
	  --startup-runs=10 --pause-lateness --sessions --json=$(BUILD_DIR)/bench.json
	VALVETRAIN_PAGE=$(WEB_DIR)/valvetrain.html VALVETRAIN_BIN=$(BUILD_DIR)/bin \
	  VALVETRAIN_PAGE_JSON=$(BUILD_DIR)/page_bench.json node bench/page_bench.mjs
	python3 bench/plot_bench.py --bench $(BUILD_DIR)/bench.json \
	  --page $(BUILD_DIR)/page_bench.json --out docs

# For translators (docs/translating.md): `make pot` makes the catalogs' template,
# po/valvetrain.pot, anew from the sources, and the manual pages' template,
# po/man/valvetrain-man.pot, from the pages as built (each stays as it is when no message
# changed); `make update-po` then brings every catalog of po/ and of po/man/ in step with its
# template.
pot: build-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) --target pot man-pot
update-po: pot
	@for po in po/*.po; do \
	  echo "msgmerge $$po"; msgmerge --update --backup=none --quiet $$po po/valvetrain.pot; \
	done
	@for po in $(wildcard po/man/*.po); do \
	  echo "msgmerge $$po"; msgmerge --update --backup=none --quiet $$po po/man/valvetrain-man.pot; \
	done

# A Debian package in build/package/.
package: build
	cd $(BUILD_DIR) && cpack

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
