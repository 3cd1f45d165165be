# On a fresh Debian 12 (./make.sh installs make first when it is missing):
#   make run   installs what building the game needs, builds it, starts it
#   make test  that plus the test tools, then the whole test suite (normal and asan builds, then the fuzzers)
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

# Debian packages that building and running the game need...
RUN_DEPS := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libfreetype-dev \
            libogg-dev libvorbis-dev
# ...those the tests, the benchmark and the fuzzers add (with the install checks' validators)...
TEST_DEPS := libgtest-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-14-dev \
             desktop-file-utils appstream groff-base
# ...and those the Debian package is made with (dpkg-shlibdeps finds the library dependencies).
DEB_DEPS := dpkg-dev file

.PHONY: run test deps deps-run build build-game build-asan test-asan fuzz bench assets clean install deb

run: build-game
	./$(BUILD)/gobblestamp

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory fuzz

deps-run:
	@tools/need_packages.sh $(RUN_DEPS)

deps:
	@tools/need_packages.sh $(RUN_DEPS) $(TEST_DEPS)

# The game alone. A build folder made by `make run` leaves the tests out; one
# that has them keeps them.
build-game: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DGOBBLE_TESTS=OFF -DGOBBLE_BENCH=OFF) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target gobblestamp gobblestamp-man

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_TESTS=ON -DGOBBLE_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGOBBLE_SANITIZE=ON -DGOBBLE_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -L default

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
