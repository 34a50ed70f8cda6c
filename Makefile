# The two commands: `make run` sets up, builds and plays; `make test` builds and runs every test.
# `make check` holds the house rules (format, layering, clang-tidy).
# Extra arguments for the game: make run ARGS="--seed 7".

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 600

.PHONY: run test deps build release dev bench fuzz format check check-fast clean

run: deps release
	./build/release/src/game/decant $(ARGS)

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)

deps:
	@bash scripts/install-deps.sh

release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

dev:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

bench: deps release
	@for b in build/release/bench/bench_*; do echo "== $$b"; "$$b"; done

# The fuzz targets (clang, libFuzzer) in their own build folder, run for FUZZ_SECONDS each.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash fuzz/run.sh

format:
	find src tests bench tools fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

# The house rules checked by machine (scripts/check.sh): formatting, layering and clang-tidy.
check: deps
	JOBS=$(JOBS) bash scripts/check.sh format layering tidy

# The same without clang-tidy, which takes minutes where the other two take seconds.
check-fast: deps
	JOBS=$(JOBS) bash scripts/check.sh format layering

clean:
	rm -rf build
