#!/usr/bin/env python3
"""Fails when the files of the given folders include each other in a circle.

A source file and its header count as one unit (sync/Foo.h and sync/Foo.cpp are
"sync/Foo"): a unit depends on every unit of the given folders whose header
one of its files includes. Each folder is read with every folder below it
(platform/ui, platform/db, ...). Usage: ciclos_include.py ROOT FOLDER...
Prints each circle found and exits 1; exits 0 when there is none.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)\.h"', re.M)


def ficheros(raiz, carpetas):
    """(folder relative to raiz, file name) of every file in the folders and below."""
    for carpeta in carpetas:
        for dentro, subcarpetas, nombres in os.walk(os.path.join(raiz, carpeta)):
            subcarpetas.sort()
            relativa = os.path.relpath(dentro, raiz).replace(os.sep, "/")
            for nombre in sorted(nombres):
                yield relativa, nombre


def unidades(raiz, carpetas):
    deps = {}
    for carpeta, nombre in ficheros(raiz, carpetas):
        base, ext = os.path.splitext(nombre)
        if ext not in (".h", ".cpp"):
            continue
        unidad = f"{carpeta}/{base}"
        with open(os.path.join(raiz, carpeta, nombre), encoding="utf-8") as f:
            texto = f.read()
        deps.setdefault(unidad, set()).update(
            m for m in INCLUDE.findall(texto) if m.split("/")[0] in carpetas and m != unidad)
    return {u: {d for d in ds if d in deps} for u, ds in deps.items()}


def ciclos(deps):
    # Tarjan's strongly connected components; any with more than one unit is a circle.
    indice, bajo, pila, en_pila, salida = {}, {}, [], set(), []
    contador = [0]

    def visita(u):
        indice[u] = bajo[u] = contador[0]
        contador[0] += 1
        pila.append(u)
        en_pila.add(u)
        for d in sorted(deps[u]):
            if d not in indice:
                visita(d)
                bajo[u] = min(bajo[u], bajo[d])
            elif d in en_pila:
                bajo[u] = min(bajo[u], indice[d])
        if bajo[u] == indice[u]:
            grupo = []
            while True:
                w = pila.pop()
                en_pila.discard(w)
                grupo.append(w)
                if w == u:
                    break
            if len(grupo) > 1:
                salida.append(sorted(grupo))

    sys.setrecursionlimit(10000)
    for u in sorted(deps):
        if u not in indice:
            visita(u)
    return salida


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    raiz, carpetas = sys.argv[1], sys.argv[2:]
    encontrados = ciclos(unidades(raiz, carpetas))
    for grupo in encontrados:
        print("include circle: " + " <-> ".join(grupo))
    return 1 if encontrados else 0


if __name__ == "__main__":
    sys.exit(main())
