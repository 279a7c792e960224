<?php
// Deletes the shop image files listed in imgborra_<hash>.txt: paths relative to the
// shop ended by ";", where "*" stands for any run of characters (all the
// generated sizes of a picture: img/p/1/2/3/123-*.jpg). Only files below
// img/ or download/ are ever deleted, and never an index.php; an entry that
// would reach elsewhere is refused. A missing file is no error.
// The list is taken (renamed, read, deleted) before anything is deleted, so
// it is never applied twice.
// Query: token (the run's), sufijofoto (the image type suffix; not needed to
// find the files).
// Reply: the number of files deleted; refused entries and failed deletions
// as "Error al ejecutar consulta:" lines, which the program logs: "ruta no
// permitida: <entry>", "no se puede borrar <file> (<the system's reason>)",
// the file relative to the shop folder. The removal step keeps the rows of a
// product whose file such a line names.

@set_time_limit(600);
header('Content-Type: text/html; charset=utf-8');
header('Cache-Control: no-store');

// Each script is uploaded and run on its own, so it carries the helpers it
// needs. The vk_* helpers that several scripts share are written once, in
// tienda/comun/, and scripts/genera-tienda.py copies them into each script
// of PHPSHOP/: change them there and run it.
// vk:comun vk_token

// vk:comun vk_rechaza

// vk:comun vk_titular

// vk:comun vk_limpia

// vk:comun vk_toma

// vk:comun vk_ruta_segura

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

$huella = vk_token();
if ($huella === false) {
    vk_rechaza();
}
vk_limpia($huella);

$texto = (string)vk_toma(__DIR__ . '/imgborra_' . $huella . '.txt');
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
        if (function_exists('error_clear_last')) {
            error_clear_last();
        }
        if (@unlink($fichero)) {
            $borrados++;
        } else {
            // The system's reason without the server's own path to the file.
            $fallo = error_get_last();
            $motivo = $fallo === null ? '' : preg_replace('/^.*: /', '', $fallo['message']);
            $errores[] = 'Error al ejecutar consulta: no se puede borrar '
                . htmlspecialchars(substr($fichero, strlen(__DIR__) + 1))
                . ($motivo === '' ? '' : ' (' . htmlspecialchars($motivo) . ')');
        }
    }
}

echo 'Ficheros eliminados: ' . $borrados;
foreach ($errores as $linea) {
    echo '<br>' . $linea;
}
