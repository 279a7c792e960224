#!/usr/bin/env bash
# Builds the project (scripts/setup.sh), starts the test servers in a fresh
# temporary folder, runs every test program through ctest one at a time and
# stops the servers again, whatever happens. Exits with ctest's status.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VEK_BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/setup.sh" || { echo "test: set-up or build failed" >&2; exit 1; }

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
ctest --test-dir "$BUILD" --output-on-failure --timeout 900
status=$?
exit $status
