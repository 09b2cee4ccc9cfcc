# The two commands: `make run` and `make test`. Each installs what is missing
# (Debian packages, as root), configures and builds into build/.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all build run test bench deps test-deps package install clean sanitize fuzz fuzz-build fuzz-smoke \
  soak soak-build soak-short slips asan-configure

all: build

# A new build tree is made for Ninja where it is installed (it keeps every core
# busy across targets, where make waits for each library to link); a tree that
# exists keeps the generator it was made with.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh test

$(BUILD_DIR)/CMakeCache.txt:
	cmake $(call generator,$(BUILD_DIR)) -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	@scripts/run.sh $(BUILD_DIR)

test: test-deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory sanitize fuzz-smoke soak-short

# The calculation library and its tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails); no window tests, no benchmarks.
# The same tree builds the desktop program's soak below, so that the library
# is compiled with the sanitizers once.
ASAN_DIR ?= build-asan
asan-configure: test-deps
	cmake $(call generator,$(ASAN_DIR)) -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DQM_SANITIZE=ON -DQM_BUILD_GUI=ON -DQM_BUILD_GUI_TESTS=OFF \
	  -DQM_BUILD_BENCH=OFF

sanitize: asan-configure
	cmake --build $(ASAN_DIR) -j$(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j$(JOBS) -E '^(packaging|soak_short)$$'

# The desktop program under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, driven through every screen with random and
# hostile input (tests/soak): `make test` runs a short soak, `make soak` a long
# one (SOAK_ROUNDS rounds through the five screens, SOAK_ACTIONS actions in each).
SOAK_ROUNDS ?= 60
SOAK_ACTIONS ?= 200
soak-build: asan-configure
	cmake --build $(ASAN_DIR) -j$(JOBS) --target quillmere-soak

soak-short: soak-build
	scripts/soak.sh $(ASAN_DIR) 3 80 1

soak: soak-build
	scripts/soak.sh $(ASAN_DIR) $(SOAK_ROUNDS) $(SOAK_ACTIONS)

# libFuzzer targets (clang): `make fuzz` runs each for FUZZ_SECONDS on its
# corpus; `make test` runs each for FUZZ_SMOKE_SECONDS.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
$(FUZZ_DIR)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake $(call generator,$(FUZZ_DIR)) -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Release -DQM_FUZZ=ON \
	  -DQM_BUILD_GUI=OFF -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF

fuzz-build: test-deps $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzzers

fuzz: fuzz-build
	scripts/fuzz.sh long $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	scripts/fuzz.sh smoke $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS)

# Plants known kinds of slips in the calculation code one at a time (in a
# scratch copy under build-slips/) and reports how many the tests catch.
slips: test-deps
	scripts/slips.sh build-slips

# The Debian package: $(BUILD_DIR)/quillmere_<version>_amd64.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the built program, stripped, under PREFIX if given, otherwise under
# the configured CMAKE_INSTALL_PREFIX (/usr/local unless set); DESTDIR stages.
install: build
	cmake --install $(BUILD_DIR) --strip $(if $(PREFIX),--prefix $(PREFIX))

STARTUP_ROUNDS ?= 15
bench: build test-deps
	$(BUILD_DIR)/bin/quillmere-bench
	$(BUILD_DIR)/bin/quillmere-bench-windows
	xvfb-run -a -s '-screen 0 1280x1024x24' $(BUILD_DIR)/bin/quillmere-startup-ratio $(STARTUP_ROUNDS) \
	  $(BUILD_DIR)/bin/quillmere-minimal-window $(BUILD_DIR)/bin/quillmere
	@echo "the same against the smallest window that shows one line of text:"
	xvfb-run -a -s '-screen 0 1280x1024x24' $(BUILD_DIR)/bin/quillmere-startup-ratio $(STARTUP_ROUNDS) \
	  $(BUILD_DIR)/bin/quillmere-minimal-text-window $(BUILD_DIR)/bin/quillmere
	@echo "both again inside a session's message bus, as on a desktop (without one, every start launches a bus first):"
	dbus-run-session -- xvfb-run -a -s '-screen 0 1280x1024x24' $(BUILD_DIR)/bin/quillmere-startup-ratio \
	  $(STARTUP_ROUNDS) $(BUILD_DIR)/bin/quillmere-minimal-window $(BUILD_DIR)/bin/quillmere
	dbus-run-session -- xvfb-run -a -s '-screen 0 1280x1024x24' $(BUILD_DIR)/bin/quillmere-startup-ratio \
	  $(STARTUP_ROUNDS) $(BUILD_DIR)/bin/quillmere-minimal-text-window $(BUILD_DIR)/bin/quillmere

clean:
	rm -rf $(BUILD_DIR)
