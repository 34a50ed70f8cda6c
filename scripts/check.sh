#!/usr/bin/env bash
# The house rules, checked by machine: scripts/check.sh [format] [layering] [tidy]
# With no name it runs all three. Each check prints what it finds as file:line: message and the
# script ends non-zero naming every check that failed, so one run shows everything to mend.
#   format    every .h/.cpp of src/ tests/ bench/ tools/ fuzz/ is as clang-format leaves it
#   layering  includes and links follow the layering (scripts/check-layering.py)
#   tidy      clang-tidy (.clang-tidy) finds nothing in the .cpp files of src/ and tools/
# The layering and tidy checks read a build folder that is configured here, never compiled:
# build/check, or DECANT_CHECK_BUILD_DIR. JOBS sets how many files are checked at once.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${DECANT_CHECK_BUILD_DIR:-$root/build/check}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
format_folders=(src tests bench tools fuzz)
tidy_folders=(src tools)

say() { echo "check: $*"; }

# A build folder with CMake's File API query, so that its reply lists every target and its
# sources, with CMake's graph of the links (one file, no per-target ones), and with
# compile_commands.json for clang-tidy.
configure() {
    mkdir -p "$build/.cmake/api/v1/query"
    touch "$build/.cmake/api/v1/query/codemodel-v2"
    printf 'set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n' \
        >"$build/CMakeGraphVizOptions.cmake"
    local log="$build/check-configure.log"
    if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDECANT_BUILD_TESTS=ON \
        -DDECANT_BUILD_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON --graphviz="$build/links.dot" >"$log" 2>&1; then
        cat "$log"
        say "configuring $build failed (above), so the layering and clang-tidy checks cannot run"
        return 1
    fi
}

check_format() {
    # Each batch writes a file of its own: parallel clang-formats would interleave their lines.
    local out_dir output status
    out_dir=$(mktemp -d)
    (cd "$root" && find "${format_folders[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
        xargs -0 -P "$jobs" -n 16 sh -c 'clang-format --dry-run --Werror "$@" >"$(mktemp -p "$0")" 2>&1' "$out_dir")
    status=$?
    output=$(cat "$out_dir"/* 2>/dev/null)
    rm -rf "$out_dir"
    local findings
    findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning): code should be clang-formatted' <<<"$output" |
        sed -E 's/: (error|warning): code should be clang-formatted.*$/: clang-format would change this line/' |
        sort -t: -k1,1 -k2,2n)
    if [[ -n "$findings" ]]; then
        echo "$findings"
        local files
        files=$(cut -d: -f1 <<<"$findings" | sort -u | wc -l)
        say "format FAILED: clang-format would change $files file(s) (make format rewrites them)"
        return 1
    fi
    if [[ $status -ne 0 ]]; then
        echo "$output"
        say "format FAILED: clang-format itself failed (above)"
        return 1
    fi
    say "format passed"
}

check_layering() {
    python3 "$root/scripts/check-layering.py" "$build" || {
        say "layering FAILED: the includes or links above go against the layering"
        return 1
    }
    say "layering passed"
}

check_tidy() {
    local pattern
    pattern="^$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$root")/($(IFS='|'; echo "${tidy_folders[*]}"))/"
    local output status
    output=$(cd "$root" && run-clang-tidy -p "$build" -j "$jobs" -quiet "$pattern" 2>&1)
    status=$?
    # run-clang-tidy prints each command and colours the findings; keep the findings alone, once
    # each (a header's finding comes once for every file that includes it).
    local findings
    findings=$(sed -E 's/\x1b\[[0-9;]*m//g' <<<"$output" |
        grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sed "s|^$root/||" | sort -u -t: -k1,1 -k2,2n -k3,3n -k4)
    if [[ -n "$findings" ]]; then
        echo "$findings"
        local count
        count=$(wc -l <<<"$findings")
        say "tidy FAILED: $count clang-tidy finding(s) above; [check-name] says which check, see .clang-tidy"
        return 1
    fi
    if [[ $status -ne 0 ]]; then
        sed -E 's/\x1b\[[0-9;]*m//g' <<<"$output" | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
        say "tidy FAILED: run-clang-tidy failed without a finding (above)"
        return 1
    fi
    say "tidy passed"
}

main() {
    local checks=("$@")
    [[ ${#checks[@]} -eq 0 ]] && checks=(format layering tidy)
    local needs_build=0 check
    for check in "${checks[@]}"; do
        case "$check" in
        format) ;;
        layering | tidy) needs_build=1 ;;
        *)
            say "unknown check '$check' (known: format, layering, tidy)"
            return 2
            ;;
        esac
    done
    local failed=()
    if [[ $needs_build -eq 1 ]] && ! configure; then
        failed+=("configure")
        local still=()
        for check in "${checks[@]}"; do
            [[ $check == format ]] && still+=(format)
        done
        checks=("${still[@]}")
    fi
    for check in "${checks[@]}"; do
        "check_$check" || failed+=("$check")
    done
    if [[ ${#failed[@]} -gt 0 ]]; then
        say "FAILED: ${failed[*]}"
        return 1
    fi
    say "all passed: ${checks[*]}"
}

main "$@"
