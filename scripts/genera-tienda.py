#!/usr/bin/env python3
"""Writes the shop scripts of PHPSHOP/ from their sources in tienda/.

Each script reaches the shop as one file and runs there alone, so it carries
every helper it calls. A helper that several scripts share is written once, as
tienda/comun/<name>.php; a line "// vk:comun <name>" of a script's source
(tienda/<script>.php) is replaced by that file's text without its "<?php"
line. Everything else is copied byte for byte.

    python3 scripts/genera-tienda.py           writes PHPSHOP/*.php
    python3 scripts/genera-tienda.py DIR       writes the scripts into DIR

PHPSHOP/ holds only the generated scripts: change the sources and run this.
Exits with 1, writing nothing, when a source names a helper that is missing.
"""

import pathlib
import re
import sys

RAIZ = pathlib.Path(__file__).resolve().parent.parent
FUENTES = RAIZ / "tienda"
COMUN = FUENTES / "comun"
MARCA = re.compile(rb"^// vk:comun (\w+)$")
APERTURA = b"<?php\n"


def ayudante(nombre):
    ruta = COMUN / (nombre + ".php")
    if not ruta.is_file():
        return None
    texto = ruta.read_bytes()
    if not texto.startswith(APERTURA) or not texto.endswith(b"\n"):
        raise ValueError(f"{ruta}: must start with <?php and end with a new line")
    return texto[len(APERTURA) : -1]


def genera(fuente):
    lineas = []
    for linea in fuente.read_bytes().split(b"\n"):
        m = MARCA.match(linea)
        if not m:
            lineas.append(linea)
            continue
        texto = ayudante(m.group(1).decode())
        if texto is None:
            raise ValueError(f"{fuente}: no helper {m.group(1).decode()} in {COMUN}")
        lineas.append(texto)
    return b"\n".join(lineas)


def main():
    destino = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else RAIZ / "PHPSHOP"
    try:
        scripts = {f.name: genera(f) for f in sorted(FUENTES.glob("*.php"))}
    except ValueError as e:
        print(f"genera-tienda: {e}", file=sys.stderr)
        return 1
    destino.mkdir(parents=True, exist_ok=True)
    for nombre, texto in scripts.items():
        (destino / nombre).write_bytes(texto)
    return 0


if __name__ == "__main__":
    sys.exit(main())
