#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and
# runs them on their seed corpora. The build of the tests makes them in
# build/fuzz/ instead (KALVIO_FUZZ_BUILD_DIR), and the suite runs a target an entry.
#
#   scripts/fuzz.sh                      every target, 20000 runs each (as CI)
#   scripts/fuzz.sh --runs 500000 aare   one target, more runs
#   scripts/fuzz.sh --time 600           every target for ten minutes each
#   scripts/fuzz.sh --build-only
#   scripts/fuzz.sh --no-build aare      runs what was built, builds nothing
#   scripts/fuzz.sh --seed 2 aare        the fixed runs from another seed
#
# A target that waits for time-outs in its runs names a smaller count for the
# fixed-run mode in fuzz/<target>.runs (the smaller of the two is used). A
# target whose inputs grow slowly names a larger longest input for the long
# runs in fuzz/<target>.max_len.
#
# Inputs that widen coverage go to build-fuzz/, never into the seed corpus of
# the tree; a crash leaves its input in build-fuzz/artifacts/.
#
# Long runs that must count millions of inputs go several times faster in a
# build without the address sanitizer, beside the usual one:
#   KALVIO_FUZZ_SANITIZERS=undefined KALVIO_FUZZ_BUILD_DIR=build-fuzz-ubsan \
#       scripts/fuzz.sh --time 3600 dictionary_readers
# Long runs try inputs up to their full length from the start (-len_control=0).
# KALVIO_FUZZ_JOBS caps the compile jobs, KALVIO_FUZZ_RUNNERS the targets run
# side by side (default: every core for both).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${KALVIO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}

runs=20000
seed=1
time=""
build_only=false
build=true
targets=()
while (($#)); do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --time) time=$2; shift 2 ;;
        --build-only) build_only=true; shift ;;
        --no-build) build=false; shift ;;
        -h|--help) sed -n '2,27p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

if ((${#targets[@]} == 0)); then
    for seeds in "$ROOT"/fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi

if $build; then
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S "$ROOT/fuzz" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DKALVIO_FUZZ_SANITIZERS="${KALVIO_FUZZ_SANITIZERS:-address,undefined}"
    else
        # A target added since the last build must be known before it is named.
        cmake "$BUILD" >/dev/null
    fi
    # Only the targets that run.
    cmake --build "$BUILD" -j"${KALVIO_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
fi
$build_only && exit 0
# Runs from another seed keep files of their own, so that they can run beside
# those of the first.
tag=""
((seed != 1)) && tag="-seed$seed"
# Freed blocks stay poisoned for the next 16 MB of frees, plenty for one
# input; the default 256 MB cycles through so much memory that the readers
# ran three times slower.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}

# One target's runs; its log goes to $BUILD/<target>.log, its figures to
# $BUILD/<target>.result.
run_target() {
    local target=$1 limit found corpora start status=0
    if [ -n "$time" ]; then
        limit=(-max_total_time="$time" -len_control=0)
        if [ -f "$ROOT/fuzz/$target.max_len" ]; then
            limit+=(-max_len="$(tr -dc '0-9' <"$ROOT/fuzz/$target.max_len")")
        fi
        found="$BUILD/corpus/$target"
        corpora=("$found" "$ROOT/fuzz/corpus/$target")
    else
        local target_runs=$runs
        if [ -f "$ROOT/fuzz/$target.runs" ]; then
            target_runs=$(tr -dc '0-9' <"$ROOT/fuzz/$target.runs")
            ((runs < target_runs)) && target_runs=$runs
        fi
        limit=(-runs="$target_runs" -seed="$seed")
        found="$BUILD/scratch/$target$tag"
        rm -rf "$found"
        corpora=("$found" "$ROOT/fuzz/corpus/$target")
    fi
    mkdir -p "$found" "$BUILD/artifacts"
    start=$SECONDS
    "$BUILD/$target" "${limit[@]}" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$BUILD/artifacts/$target$tag-" \
        "${corpora[@]}" >"$BUILD/$target$tag.log" 2>&1 || status=$?
    echo "$((SECONDS - start))" >"$BUILD/$target$tag.result"
    return $status
}

# Each target runs in one process: as many side by side as there are cores
# (KALVIO_FUZZ_RUNNERS), reported in the targets' order.
runners=${KALVIO_FUZZ_RUNNERS:-$(nproc)}
declare -A pids=()
running=()
for target in "${targets[@]}"; do
    while ((${#running[@]} >= runners)); do
        wait -n || true
        still=()
        for pid in "${running[@]}"; do
            kill -0 "$pid" 2>/dev/null && still+=("$pid")
        done
        running=("${still[@]}")
    done
    run_target "$target" &
    pids[$target]=$!
    running+=("$!")
done

failed=()
for target in "${targets[@]}"; do
    echo "== $target"
    if wait "${pids[$target]}"; then
        grep -E '^Done|stat::number_of_executed_units' "$BUILD/$target$tag.log" | tail -1
        echo "   $(cat "$BUILD/$target$tag.result") s"
    else
        failed+=("$target")
        tail -n 60 "$BUILD/$target$tag.log"
    fi
done

if ((${#failed[@]})); then
    echo "Fuzz targets failed: ${failed[*]} (inputs in $BUILD/artifacts; logs in $BUILD/<target>.log)" >&2
    exit 1
fi
