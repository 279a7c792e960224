#!/usr/bin/env bash
# Builds the project (scripts/setup.sh), starts the test servers in a fresh
# temporary folder, runs the fast test programs whole in shuffled order (three
# seeds each, side by side: a test that needs another to run first, or leaves
# something behind, fails there), then every test case through ctest in
# parallel, and stops the servers again, whatever happens. Exits non-zero when
# either failed, and when there is nothing to test: a test program missing
# from the build, or no test for ctest.
#   VEK_SEMILLAS="11 29 47"   seeds of the shuffled runs
#   VEK_TEST_JOBS=8           cases ctest runs at once (default: the cores)
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VEK_BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/setup.sh" || { echo "test: set-up or build failed" >&2; exit 1; }

# One program per folder of tests/ with a main.cpp, as tests/CMakeLists.txt
# builds them. A build folder configured without its tests (-DBUILD_TESTING=OFF)
# holds none of them, or old ones: a run that found nothing would pass.
missing=()
for main in "$ROOT"/tests/*/main.cpp; do
    program="test_$(basename "$(dirname "$main")")"
    [[ -x "$BUILD/tests/$program" ]] || missing+=("$program")
done
if ((${#missing[@]})); then
    echo "test: test programs missing from $BUILD/tests: ${missing[*]} (configure it with -DBUILD_TESTING=ON)" >&2
    exit 1
fi

SERVERS="$(mktemp -d "${TMPDIR:-/tmp}/vek-test.XXXXXX")"
cleanup() {
    bash "$ROOT/scripts/test-servers.sh" stop "$SERVERS" || true
    rm -rf "$SERVERS"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bash "$ROOT/scripts/test-servers.sh" start "$SERVERS" || { echo "test: the test servers did not start" >&2; exit 1; }
# shellcheck disable=SC1091
source "$SERVERS/env.sh"

# Windows are tested offscreen; nothing here needs a display.
export QT_QPA_PLATFORM=offscreen
# Shuffled whole-program runs. Each keeps its output in a file, shown only
# when it fails, so ctest's summary stays the last thing printed.
shuffled_status=0
pids=()
names=()
for seed in ${VEK_SEMILLAS:-11 29 47}; do
    for program in test_platform test_core test_shell test_sync_ui test_browse test_configurator; do
        log="$SERVERS/$program.seed$seed.log"
        "$BUILD/tests/$program" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1 &
        pids+=($!)
        names+=("$program seed $seed")
    done
done
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        shuffled_status=1
        echo "test: shuffled run failed: ${names[$i]}" >&2
        log="$SERVERS/${names[$i]%% *}.seed${names[$i]##* }.log"
        # Each failure with the lines that explain it (the log goes with
        # the servers' folder), then the summary.
        grep -E -A15 ': Failure$|^\[  FAILED  \]' "$log" | head -n 200 >&2
        tail -n 15 "$log" >&2
    fi
done
((shuffled_status == 0)) && echo "test: shuffled runs passed (${#pids[@]} runs)"

ctest --test-dir "$BUILD" --no-tests=error --output-on-failure --timeout 900 -j "${VEK_TEST_JOBS:-$(nproc)}"
status=$?
((status == 0)) && status=$shuffled_status
exit $status
