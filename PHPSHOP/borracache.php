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
// The hash that names the run's files (SHA-256 of its token) when the
// request carries the token of a run in progress: one that left its marker
// "vkmarca_<hash>.txt" in this folder and renewed it within the last day
// (every request of the run renews it here); false otherwise. Files on the
// shop are named by the hash alone: a listing of the folder gives nothing a
// request could use.
function vk_token()
{
    $token = isset($_GET['token']) ? (string)$_GET['token'] : '';
    if (!preg_match('/^[0-9a-f]{32,64}$/', $token)) {
        return false;
    }
    $huella = hash('sha256', $token);
    $marca = __DIR__ . '/vkmarca_' . $huella . '.txt';
    clearstatcache();
    if (!is_file($marca) || is_link($marca) || filemtime($marca) < time() - 86400) {
        return false;
    }
    @touch($marca);
    return $huella;
}

// A request without the token of a run in progress changes nothing.
function vk_rechaza()
{
    http_response_code(403);
    echo 'ERROR petición no autorizada';
    exit;
}

// The company a marker's run is of ("titular=<hash>" in the marker); '' when
// it does not say.
function vk_titular($marca)
{
    $texto = is_file($marca) && !is_link($marca) ? (string)@file_get_contents($marca, false, null, 0, 4096) : '';
    return preg_match('/^titular=([0-9a-f]{64})\r?$/m', $texto, $m) ? $m[1] : '';
}

// Removes what runs that ended badly left behind, at the first request of
// the next run: the markers of earlier runs of the same company as the run
// of $huella (the program runs one company once at a time, so such a run was
// killed), markers no request renewed for a day (a run of another company
// may be slow, never that slow), work files of runs without a marker, copies
// of the scripts a run left for a day under a name of its own (on its way up,
// or moved aside while the new one took its name), and any credentials file
// bdlumar.ccc (no run uploads one: the scripts read the shop's own settings).
function vk_limpia($huella)
{
    $limite = time() - 86400;
    $titular = vk_titular(__DIR__ . '/vkmarca_' . $huella . '.txt');
    $nombres = @scandir(__DIR__);
    $nombres = $nombres === false ? array() : $nombres;
    foreach ($nombres as $nombre) {
        $ruta = __DIR__ . '/' . $nombre;
        if (preg_match('/^vkmarca_([0-9a-f]{32,64})\.txt$/', $nombre, $m) && $m[1] !== $huella) {
            if (@filemtime($ruta) < $limite || ($titular !== '' && vk_titular($ruta) === $titular)) {
                @unlink($ruta);
            }
        }
    }
    clearstatcache();
    foreach ($nombres as $nombre) {
        $ruta = __DIR__ . '/' . $nombre;
        if (preg_match('/^(?:sentencias|creapath|imgborra|imgart|imgfam)_([0-9a-f]{32,64})(?:_[0-9]{1,6})?\.(?:sql|txt)(?:\.[0-9a-f]{16}\.(?:usado|subiendo))?$/', $nombre, $m)) {
            if (!is_file(__DIR__ . '/vkmarca_' . $m[1] . '.txt')) {
                @unlink($ruta);
            }
        } elseif (preg_match('/^(?:ejecuta|borracache|creapath|dimensiona|borraimg|borraimgobsoletas)\.php\.[0-9a-f]{16}\.(?:subiendo|anterior)$/', $nombre)
            && @filemtime($ruta) < $limite) {
            @unlink($ruta);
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
