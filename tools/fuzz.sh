#!/bin/sh
# Builds a fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer, coverage over the whole project) and runs it for
# a given time on a copy of its seed corpus.
#   tools/fuzz.sh TARGET SECONDS
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (ninja -j, 3),
# FUZZ_WORK (where new inputs and crashes go; default $FUZZ_BUILD_DIR/work/TARGET).
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2
case $seconds in
    ''|*[!0-9]*) echo "$0: SECONDS must be a whole number" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-3}

# The seed corpus is the CORPUS folder named where the target is declared.
decl=$(grep -rl --include=CMakeLists.txt "tab_fuzz_target($target " "$root" --exclude-dir='build*' | head -n 1 || true)
if [ -z "$decl" ]; then
    echo "$0: no fuzz target named $target" >&2
    exit 2
fi
seeds=$(sed -n "s/.*tab_fuzz_target($target .*CORPUS \([^ )]*\).*/\1/p" "$decl" | head -n 1)
seeds=$(printf '%s' "$seeds" | sed "s|\${CMAKE_CURRENT_SOURCE_DIR}|$(dirname "$decl")|")

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAB_FUZZ=ON -DTAB_SANITIZE=ON -DTAB_WERROR=OFF -DTAB_BUILD_TESTS=ON \
        -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
ninja -C "$build" -j "$jobs" "$target"

binary=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
work=${FUZZ_WORK:-$build/work/$target}
mkdir -p "$work/corpus" "$work/crashes"
export QT_QPA_PLATFORM=offscreen
# Whole stacks at every allocation, so that a leak suppression can name the
# function of a system library (its frames have no frame pointers).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/fuzz-lsan.supp:print_suppressions=0}
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/crashes/" -print_final_stats=1 "$work/corpus" ${seeds:+"$seeds"}
