# Set-up and everyday commands. `make play` and `make test` install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PLAY_ARGS  ?=

.PHONY: all deps configure build play test bench test-asan test-asan-build check-data soak fuzz shots format format-check clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/stratostack $(PLAY_ARGS)

# The windowed start test runs the game under Xvfb.
test: build
	@scripts/install-deps.sh xvfb xauth
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@BUILD=$(BUILD) scripts/bench.sh

check-data: build
	$(BUILD)/stratostack --check-data

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRATOSTACK_SANITIZE=ON -DSTRATOSTACK_BENCH=OFF

test-asan-build: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: test-asan-build
	@scripts/install-deps.sh xvfb xauth
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Monkey + autoplay under ASan/UBSan/LeakSanitizer; SOAK_SECONDS sets the length.
soak: test-asan-build
	@BUILD=$(ASAN_BUILD) scripts/soak.sh

# libFuzzer targets (clang); FUZZ_SECONDS per target.
fuzz: deps
	@scripts/fuzz.sh

# Screenshots of every screen and state, both languages, into shots/.
shots: build
	@BUILD=$(BUILD) scripts/shots.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails when any source is not as clang-format leaves it (CI runs it).
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
