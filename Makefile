# On a fresh Debian 12 (./make.sh installs make first when it is missing):
#   make run   installs what building the game needs, builds it, starts it
#   make test  that plus the test tools, then the whole test suite (normal, asan and tsan builds, the fuzzers,
#              the web, the Windows and the arm64 builds)
#   make web   the game for a browser in build-web/; make web-run serves it on 127.0.0.1;
#              make web-dist makes the folder and zip to publish it
#   make windows-zip  the game for Windows in build-windows/gobblestamp-windows-x64.zip
#   make arm64 / deb-arm64  the game for 64-bit ARM Linux in build-arm64/, and its Debian package
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# The test programs in which a second thread runs: the mixer under an audio
# thread, the audio outputs and the devices.
TSAN_TESTS := test_audio test_platform test_sdl
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_DIST ?= $(WEB_BUILD)/gobblestamp-web

# Debian packages that building and running the game need...
RUN_DEPS := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libfreetype-dev \
            libogg-dev libvorbis-dev
# ...those the tests, the benchmark and the fuzzers add (with the install checks' validators and
# the golden check's xxd)...
TEST_DEPS := libgtest-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-14-dev \
             desktop-file-utils appstream groff-base xxd
# ...and those the Debian package is made with (dpkg-shlibdeps finds the library dependencies).
DEB_DEPS := dpkg-dev file
# ...and those of the web build (its libraries come from Debian's source packages).
WEB_DEPS := emscripten dpkg-dev python3

.PHONY: run test deps deps-run build build-game build-asan test-asan build-tsan test-tsan fuzz bench assets clean install deb \
        web web-run web-dist test-web bench-web

run: build-game
	./$(BUILD)/gobblestamp

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory test-web
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory test-arm64

deps-run:
	@tools/need_packages.sh $(RUN_DEPS)

deps:
	@tools/need_packages.sh $(RUN_DEPS) $(TEST_DEPS)

# The game alone. A build folder made by `make run` leaves the tests out; one
# that has them keeps them.
build-game: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DGOBBLE_TESTS=OFF -DGOBBLE_BENCH=OFF) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target gobblestamp gobblestamp-docs

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_TESTS=ON -DGOBBLE_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_SANITIZE=ON -DGOBBLE_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -L default

# Only the test programs with a second thread are built and run under ThreadSanitizer;
# any report fails the run.
build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_TSAN=ON -DGOBBLE_TESTS=ON \
	  -DGOBBLE_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)

test-tsan: build-tsan
	cd $(TSAN_BUILD) && for t in $(TSAN_TESTS); do \
	  TSAN_OPTIONS="halt_on_error=1 exitcode=66" tests/$$t --gtest_brief=1 || exit 1; \
	done

# The file readers under libFuzzer (clang, ASan, UBSan): FUZZ_SECONDS for each target,
# side by side, from the seeds in tests/fuzz/corpus; any finding fails.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_FUZZ=ON -DGOBBLE_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	./$(BUILD)/gobblestamp-bench

# SOAK_GAMES games back to back in one process, watching memory and sound
# channels for growth; minutes long, so not part of `make test`.
SOAK_GAMES ?= 200
.PHONY: soak
soak: build
	./$(BUILD)/gobblestamp-soak $(SOAK_GAMES)

# The game, its sounds, desktop entry, icons, metainfo and manual page under
# PREFIX (DESTDIR is honoured for staging). Run it with the rights PREFIX needs.
install: build-game
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package for /usr in $(BUILD)/deb/.
deb: build-game
	@tools/need_packages.sh $(DEB_DEPS)
	cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/deb/*.deb

# Regenerates the art, font, sounds and icons (needs the art tools; the results are committed).
assets:
	tools/make_assets.sh

# The game for a browser: Debian's emscripten over libraries built once from
# Debian's source packages (tools/web/build_deps.sh keeps them outside the clone).
# Emscripten's tools need Debian's node modules; node 18+ would fetch the .wasm
# by path; emcc's sanity checks would run again on every call.
WEB_ENV := NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch EMCC_SKIP_SANITY_CHECK=1
web:
	@tools/need_packages.sh $(WEB_DEPS)
	@prefix=$$(JOBS=$(JOBS) tools/web/build_deps.sh) && \
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DGOBBLE_WEB_DEPS="$$prefix" >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# What a static host serves: the page's files with gzip copies, and a zip of them.
web-dist: web
	python3 tools/web/offline.py dist $(WEB_BUILD) $(WEB_DIST)

web-run: web-dist
	@echo "Serving $(WEB_DIST)/ at http://127.0.0.1:$(WEB_PORT)/ as a static host would (Control+C stops)"
	python3 tools/web/serve.py --port $(WEB_PORT) --bind 127.0.0.1 $(WEB_DIST)

# The web runner under node against the native runner's outputs (tests/golden),
# then the page played in Debian's Chromium (tests/web; the native runner draws
# its reference pictures).
test-web: build web
	tools/golden/check.sh -- $(CURDIR)/$(WEB_BUILD)/gobblestamp-headless
	tests/web/run.sh $(WEB_BUILD) $(BUILD)

# The heaviest frame timed alike in the native build and the web build under
# node (their pictures' checksums must agree), then the download's sizes.
bench-web: build web
	./$(BUILD)/gobblestamp-frame-bench
	$(WEB_BUILD)/gobblestamp-frame-bench
	tools/web/sizes.sh $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WIN_BUILD) $(ARM64_BUILD)

# --- Windows: cross-built with mingw-w64, tested under Wine ---
WIN_BUILD ?= build-windows
WIN_DEPS := g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 wine wine64 \
            dpkg-dev googletest cmake make zip xvfb openbox xdotool x11-utils imagemagick xxd
WIN_ZIP := $(WIN_BUILD)/gobblestamp-windows-x64.zip

.PHONY: windows-deps windows test-windows windows-zip

windows-deps:
	@tools/need_packages.sh $(WIN_DEPS)

# The static libraries are built once into a cache outside the clone
# (tools/windows/build_deps.sh), then the game, the runner and the tests.
windows: windows-deps
	@prefix=$$(JOBS=$(JOBS) tools/windows/build_deps.sh) && \
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DGOBBLE_WINDOWS_PREFIX="$$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_TESTS=ON >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The test programs and the golden check under Wine, then the real .exe played
# on a virtual screen and compared with the native program ($(BUILD)).
test-windows: windows build
	tools/windows/test.sh $(WIN_BUILD) $(BUILD)
	tools/windows/zip.sh $(WIN_BUILD) $(WIN_ZIP)

windows-zip: windows
	tools/windows/zip.sh $(WIN_BUILD) $(WIN_ZIP)

# --- 64-bit ARM: cross-built with Debian's aarch64 compilers against Debian's arm64
# libraries installed beside the native ones (multiarch), tested under qemu-user ---
ARM64_BUILD ?= build-arm64
ARM64_DEPS := g++-aarch64-linux-gnu qemu-user-static cmake make pkg-config xxd dpkg-dev file lintian \
              libsdl2-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libfreetype-dev:arm64 libogg-dev:arm64 \
              libvorbis-dev:arm64 libgtest-dev:arm64 libpixman-1-dev:arm64

.PHONY: arm64-deps arm64 test-arm64 deb-arm64

arm64-deps:
	@tools/need_packages.sh $(ARM64_DEPS)

# The game, the runner, the benchmarks and the tests for arm64 in $(ARM64_BUILD)/.
arm64: arm64-deps
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_TESTS=ON -DGOBBLE_BENCH=ON >/dev/null
	cmake --build $(ARM64_BUILD) -j $(JOBS)

# Every test program and the golden check (its runner too) under qemu-aarch64-static.
test-arm64: arm64
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS) -L default --timeout 900

# The Debian package for arm64 in $(ARM64_BUILD)/deb/, checked by lintian.
deb-arm64: arm64
	cd $(ARM64_BUILD) && DEB_HOST_ARCH=arm64 cpack -G DEB >/dev/null
	lintian --fail-on error,warning $(ARM64_BUILD)/deb/*_arm64.deb
	@ls $(ARM64_BUILD)/deb/*_arm64.deb
