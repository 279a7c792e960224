<?php
// Empties the shop's template and file caches so that the shop shows what the
// last run changed: every file below cache/smarty/compile, cache/smarty/cache
// and cache/cachefs except the index.php files that keep those folders from
// being listed. Folders left empty below them are removed.
// Only for a request carrying the token of a run in progress (?token=...).
// Reply: "CACHE BORRADA" and the number of files removed.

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

$huella = vk_token();
if ($huella === false) {
    vk_rechaza();
}
vk_limpia($huella);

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
