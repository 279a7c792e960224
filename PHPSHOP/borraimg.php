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

// A path relative to the shop below one of the allowed folders, or false.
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
