<?php
// Empties the shop's template and file caches so that the shop shows what the
// last run changed: every file below cache/smarty/compile, cache/smarty/cache
// and cache/cachefs except the index.php files that keep those folders from
// being listed. Folders left empty below them are removed.
// Reply: "CACHE BORRADA" and the number of files removed.

@set_time_limit(600);
header('Content-Type: text/html; charset=utf-8');
header('Cache-Control: no-store');

function vk_vacia($carpeta, $raiz, &$borrados, &$errores)
{
    $entradas = @scandir($carpeta);
    if ($entradas === false) {
        return;
    }
    foreach ($entradas as $nombre) {
        if ($nombre === '.' || $nombre === '..') {
            continue;
        }
        $ruta = $carpeta . '/' . $nombre;
        if (is_link($ruta)) {
            // A link may point outside the cache: only the link goes.
            @unlink($ruta) ? $borrados++ : $errores[] = $ruta;
        } elseif (is_dir($ruta)) {
            vk_vacia($ruta, $raiz, $borrados, $errores);
            $resto = @scandir($ruta);
            if ($resto !== false && count($resto) === 2) {
                @rmdir($ruta);
            }
        } elseif ($nombre !== 'index.php') {
            @unlink($ruta) ? $borrados++ : $errores[] = $ruta;
        }
    }
}

$borrados = 0;
$errores = array();
foreach (array('cache/smarty/compile', 'cache/smarty/cache', 'cache/cachefs') as $carpeta) {
    $ruta = __DIR__ . '/' . $carpeta;
    if (is_dir($ruta) && !is_link($ruta)) {
        vk_vacia($ruta, $ruta, $borrados, $errores);
    }
}

echo 'CACHE BORRADA: ' . $borrados . ' ficheros eliminados';
foreach ($errores as $ruta) {
    echo '<br>No se puede borrar ' . htmlspecialchars(substr($ruta, strlen(__DIR__) + 1));
}
