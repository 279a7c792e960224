<?php
// Deletes the shop image files listed in imgborra.txt: paths relative to the
// shop ended by ";", where "*" stands for any run of characters (all the
// generated sizes of a picture: img/p/1/2/3/123-*.jpg). Only files below
// img/ or download/ are ever deleted, and never an index.php; an entry that
// would reach elsewhere is refused. A missing file is no error.
// Query: sufijofoto (the image type suffix; not needed to find the files).
// Reply: the number of files deleted; refused entries and failed deletions
// as "Error al ejecutar consulta:" lines, which the program logs.

@set_time_limit(600);
header('Content-Type: text/html; charset=utf-8');
header('Cache-Control: no-store');

// A path relative to the shop below one of the allowed folders, or false.
// Each script is uploaded and run on its own, so it carries the helpers it
// needs; the copies of vk_* helpers in the other scripts are kept identical.
function vk_ruta_segura($relativa, $raices)
{
    $r = str_replace('\\', '/', trim($relativa));
    if ($r === '' || $r[0] === '/' || preg_match('/^[A-Za-z]:/', $r) || strpos($r, "\0") !== false) {
        return false;
    }
    foreach (explode('/', $r) as $parte) {
        if ($parte === '..' || $parte === '.') {
            return false;
        }
    }
    foreach ($raices as $raiz) {
        if (strpos($r, $raiz . '/') === 0 && strlen($r) > strlen($raiz) + 1) {
            return $r;
        }
    }
    return false;
}

// True when the real path of $fichero lies inside one of the real folders.
function vk_dentro($fichero, $carpetas)
{
    $real = realpath($fichero);
    if ($real === false) {
        return false;
    }
    foreach ($carpetas as $carpeta) {
        if ($carpeta !== false && strpos($real, $carpeta . DIRECTORY_SEPARATOR) === 0) {
            return true;
        }
    }
    return false;
}

$lista = __DIR__ . '/imgborra.txt';
$texto = is_file($lista) ? (string)@file_get_contents($lista) : '';
$permitidas = array(realpath(__DIR__ . '/img'), realpath(__DIR__ . '/download'));
$borrados = 0;
$errores = array();
foreach (explode(';', $texto) as $entrada) {
    $entrada = trim($entrada);
    if ($entrada === '') {
        continue;
    }
    $relativa = vk_ruta_segura($entrada, array('img', 'download'));
    if ($relativa === false || !preg_match('#^[A-Za-z0-9_./*-]+$#', $relativa)) {
        $errores[] = 'Error al ejecutar consulta: ruta no permitida: ' . htmlspecialchars($entrada);
        continue;
    }
    $encontrados = glob(__DIR__ . '/' . $relativa, GLOB_NOSORT);
    foreach ($encontrados ?: array() as $fichero) {
        if (basename($fichero) === 'index.php' || !is_file($fichero) || is_link($fichero)
            || !vk_dentro($fichero, $permitidas)) {
            continue;
        }
        if (@unlink($fichero)) {
            $borrados++;
        } else {
            $errores[] = 'Error al ejecutar consulta: no se puede borrar '
                . htmlspecialchars(substr($fichero, strlen(__DIR__) + 1));
        }
    }
}

echo 'Ficheros eliminados: ' . $borrados;
foreach ($errores as $linea) {
    echo '<br>' . $linea;
}
