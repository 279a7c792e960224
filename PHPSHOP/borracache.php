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
// needs; the copies of vk_* helpers in the other scripts are kept identical.
// The run's token when the request carries one and the run left its marker
// "vkmarca_<token>.txt" in this folder less than a day ago; false otherwise.
// Work files are named after the token, so they cannot be guessed either.
function vk_token()
{
    $token = isset($_GET['token']) ? (string)$_GET['token'] : '';
    if (!preg_match('/^[0-9a-f]{32,64}$/', $token)) {
        return false;
    }
    $marca = __DIR__ . '/vkmarca_' . $token . '.txt';
    clearstatcache();
    if (!is_file($marca) || is_link($marca) || filemtime($marca) < time() - 86400) {
        return false;
    }
    return $token;
}

// A request without the token of a run in progress changes nothing.
function vk_rechaza()
{
    http_response_code(403);
    echo 'ERROR petición no autorizada';
    exit;
}

// Removes what runs that ended badly left behind: markers older than a day,
// work files of runs without a live marker, and the credentials file that
// earlier versions of the program uploaded.
function vk_limpia()
{
    $limite = time() - 86400;
    $nombres = @scandir(__DIR__);
    foreach ($nombres === false ? array() : $nombres as $nombre) {
        $ruta = __DIR__ . '/' . $nombre;
        if (preg_match('/^vkmarca_[0-9a-f]{32,64}\.txt$/', $nombre)) {
            if (@filemtime($ruta) < $limite) {
                @unlink($ruta);
            }
        } elseif (preg_match('/^(?:sentencias|creapath|imgborra|imgart|imgfam)_([0-9a-f]{32,64})\.(?:sql|txt)(?:\.[0-9a-f]{16}\.usado)?$/', $nombre, $m)) {
            $marca = __DIR__ . '/vkmarca_' . $m[1] . '.txt';
            if (!is_file($marca) || @filemtime($marca) < $limite) {
                @unlink($ruta);
            }
        }
    }
    if (is_file(__DIR__ . '/bdlumar.ccc')) {
        @unlink(__DIR__ . '/bdlumar.ccc');
    }
}

// The text of a work file, for this request alone: the file is renamed first
// (of two requests only one can win the rename), then read and deleted at
// once, so no list is ever used twice. null when it is not there.
function vk_toma($fichero)
{
    if (is_link($fichero)) {
        @unlink($fichero);
        return null;
    }
    $propio = $fichero . '.' . bin2hex(random_bytes(8)) . '.usado';
    if (!@rename($fichero, $propio)) {
        return null;
    }
    $texto = @file_get_contents($propio);
    @unlink($propio);
    return $texto === false ? null : $texto;
}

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

if (vk_token() === false) {
    vk_rechaza();
}
vk_limpia();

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
