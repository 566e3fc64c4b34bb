#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan, in build/fuzz, apart from the gcc
# builds) and runs each for SECONDS (default 60) on its committed corpus fuzz/corpus/<target>/.
# What the fuzzer adds goes to build/fuzz/corpus/<target>/, a crash or hang to build/fuzz/findings/;
# a run that finds one fails. Each target's executions, speed and finds are printed at the end.
#
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

build=build/fuzz
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBRIMVALE_FUZZ=ON -DBRIMVALE_WITH_SDL=OFF -DBRIMVALE_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in fuzz/*Fuzz.cpp; do
        stem=$(basename "$src" Fuzz.cpp)
        targets+=("fuzz_$(echo "$stem" | sed -E 's/([a-z])([A-Z])/\1_\2/g' | tr '[:upper:]' '[:lower:]')")
    done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# A start of the game is far slower than a parse, so its limit per input is too.
timeout_of() { [ "$1" = fuzz_stored_values ] && echo 20 || echo 5; }
# The driver's target keeps one game for all its inputs, and what that game builds on first use
# (a popup's parts) is no leak: looking for leaks after each input would only slow it down.
leaks_of() { [ "$1" = fuzz_driver_line ] && echo 0 || echo 1; }

mkdir -p "$build/findings"
summary=()
status=0
for t in "${targets[@]}"; do
    name=${t#fuzz_}
    work="$build/corpus/$name"
    mkdir -p "$work" "fuzz/corpus/$name"
    dict=()
    [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
    log="$build/findings/$name.log"
    echo "=== $t: ${seconds}s ==="
    set +e
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/$t" "${dict[@]}" -max_total_time="$seconds" -timeout="$(timeout_of "$t")" -detect_leaks="$(leaks_of "$t")" \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
        "$work" "fuzz/corpus/$name" >"$log" 2>&1
    rc=$?
    set -e
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || echo '?')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || echo '?')
    crashes=$(grep -c '^==[0-9]*==ERROR\|deadly signal\|^SUMMARY: UndefinedBehaviorSanitizer' "$log" || true)
    hangs=$(grep -c 'ALARM: working on the last Unit for' "$log" || true)
    summary+=("$t: $runs runs, $speed exec/s, $crashes crashes, $hangs hangs (exit $rc)")
    if [ "$rc" -ne 0 ]; then
        status=1
        # The report's first lines, then where in the game it was (frames of the fuzzer left out).
        grep -m 1 -B 2 -A 3 'ERROR\|runtime error\|deadly signal\|ALARM' "$log" || tail -n 20 "$log"
        grep '^    #[0-9]' "$log" | grep -v 'fuzzer::\|libc\|_start\|nlohmann' | head -n 12 || true
        grep 'Test unit written to' "$log" || true
    fi
done
echo
printf '%s\n' "${summary[@]}"
exit "$status"
