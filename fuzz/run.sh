#!/usr/bin/env bash
# Builds the fuzz targets in build/fuzz with clang and runs them side by side for FUZZ_SECONDS
# (default 600), seeded with the shared save fixtures and the kept regression inputs. Fails when a
# target finds a crash; the input is then in build/fuzz/ (crash-*), to be kept as a regression.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-600}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

CC=clang CXX=clang++ cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j "$jobs"

fixtures="$root/../shared/nrbf/fixtures"
regressions="$root/tests/data/nrbf/regressions"
mkdir -p "$out/corpus/save_reader" "$out/corpus/save_json" "$out/corpus/level_file"
# A few of the game's own level files seed the level reader.
find "$root/assets/levels" -name 'level-00[0-4]*.json' -exec cp {} "$out/corpus/level_file/" \;
if [ -d "$fixtures" ]; then
    cp "$fixtures"/*.bin "$out/corpus/save_reader/"
    cp "$fixtures"/*.json "$out/corpus/save_json/"
fi
if [ -d "$regressions" ]; then
    find "$regressions" -name '*.bin' -exec cp {} "$out/corpus/save_reader/" \;
    find "$regressions" -name '*.json' -exec cp {} "$out/corpus/save_json/" \;
fi

run() {
    local target="$1" dict="$2"
    (cd "$out" && "./$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 -print_final_stats=1 \
        -dict="$here/$dict" "corpus/${target#fuzz_}" >"$target.log" 2>&1)
}
status=0
run fuzz_save_reader save.dict & reader=$!
run fuzz_save_json json.dict & json=$!
run fuzz_level_file json.dict & level=$!
wait "$reader" || status=1
wait "$json" || status=1
wait "$level" || status=1
for target in fuzz_save_reader fuzz_save_json fuzz_level_file; do
    echo "== $target: $(grep -E '^stat::number_of_executed_units' "$out/$target.log" || echo 'no stats')"
    grep -E 'ERROR|invariant broken|crash-|Test unit written' "$out/$target.log" || true
done
exit "$status"
