#!/usr/bin/env bash
# scripts/test.sh ends 0 only when it tested something: run on a copy of the
# project whose set-up and test servers are stand-ins, against build folders
# made by hand (stand-in test programs that pass, a CTestTestfile.cmake), it
# fails for a build without its test programs (one configured with
# -DBUILD_TESTING=OFF), with one of them missing, or with no test for ctest,
# and passes for a whole one.
#   bash test_sh_sin_pruebas.sh <source folder>
set -uo pipefail

SRC="$1"
TMP="$(mktemp -d "${TMPDIR:-/tmp}/vek-testsh.XXXXXX")"
trap 'rm -rf "$TMP"' EXIT

# The copy: the real test.sh, a set-up that builds nothing, servers that
# start and stop at once, and the real test folders (their main.cpp only).
RAIZ="$TMP/raiz"
mkdir -p "$RAIZ/scripts"
cp "$SRC/scripts/test.sh" "$RAIZ/scripts/"
printf '#!/usr/bin/env bash\nexit 0\n' >"$RAIZ/scripts/setup.sh"
cat >"$RAIZ/scripts/test-servers.sh" <<'FIN'
#!/usr/bin/env bash
[[ "$1" == start ]] && : >"$2/env.sh"
exit 0
FIN
programas=()
for main in "$SRC"/tests/*/main.cpp; do
    carpeta="$(basename "$(dirname "$main")")"
    mkdir -p "$RAIZ/tests/$carpeta"
    : >"$RAIZ/tests/$carpeta/main.cpp"
    programas+=("test_$carpeta")
done
((${#programas[@]})) || { echo "no test folder under $SRC/tests" >&2; exit 1; }

# A build folder holding the test programs named and ctest's tests file
# with `pruebas` tests that pass.
construye() {
    local build="$1" pruebas="$2"
    shift 2
    mkdir -p "$build/tests"
    : >"$build/CTestTestfile.cmake"
    for ((i = 1; i <= pruebas; i++)); do
        echo "add_test(prueba$i \"/bin/true\")" >>"$build/CTestTestfile.cmake"
    done
    for p in "$@"; do
        printf '#!/bin/sh\nexit 0\n' >"$build/tests/$p"
        chmod +x "$build/tests/$p"
    done
}

fallos=0
# caso <name> <expected status: 0 or "no 0"> <text the output must hold> <tests> <programs...>
caso() {
    local nombre="$1" espera="$2" texto="$3" pruebas="$4"
    shift 4
    local build="$TMP/build-$nombre"
    construye "$build" "$pruebas" "$@"
    local salida estado
    salida="$(VEK_BUILD_DIR="$build" VEK_SEMILLAS=1 VEK_TEST_JOBS=1 bash "$RAIZ/scripts/test.sh" 2>&1)"
    estado=$?
    if [[ "$espera" == 0 && $estado -ne 0 ]] || [[ "$espera" != 0 && $estado -eq 0 ]]; then
        echo "FALLO $nombre: test.sh ended with $estado (expected $espera)"
        fallos=1
    elif [[ "$salida" != *"$texto"* ]]; then
        echo "FALLO $nombre: the output does not say \"$texto\""
        fallos=1
    else
        echo "ok $nombre: status $estado"
        return
    fi
    echo "$salida" | sed 's/^/    /'
}

caso sin-programas "no 0" "test programs missing" 0
sin_shell=()
for p in "${programas[@]}"; do [[ "$p" == test_shell ]] || sin_shell+=("$p"); done
caso falta-uno "no 0" "missing from $TMP/build-falta-uno/tests: test_shell" 5 "${sin_shell[@]}"
caso sin-pruebas-ctest "no 0" "No tests were found" 0 "${programas[@]}"
caso completo 0 "100% tests passed" 3 "${programas[@]}"
exit $fallos
