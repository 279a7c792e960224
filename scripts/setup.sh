#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds everything into build/.
#   bash scripts/setup.sh            install + build
#   VEK_BUILD_DIR=dir bash scripts/setup.sh   build elsewhere
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VEK_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
    g++ cmake ninja-build pkg-config ccache
    libgtest-dev libbenchmark-dev
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-mysql
    libcurl4-openssl-dev libsqlite3-dev libgumbo-dev
    mariadb-server mariadb-client
    php-cli php-mysql php-gd
    python3 python3-pyftpdlib
    xvfb xauth fonts-dejavu-core
    curl ca-certificates clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    SUDO=()
    if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -q
    "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi


# Warnings are errors (VEK_WERROR=OFF in the environment lets them through).
# The tests are built always: a folder once configured without them
# (-DBUILD_TESTING=OFF) gets them back.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_WERROR="${VEK_WERROR:-ON}" \
    -DBUILD_TESTING=ON
ninja -C "$BUILD"
