<?php
// Deletes the shop image files listed in imgborra_<token>.txt: paths relative to the
// shop ended by ";", where "*" stands for any run of characters (all the
// generated sizes of a picture: img/p/1/2/3/123-*.jpg). Only files below
// img/ or download/ are ever deleted, and never an index.php; an entry that
// would reach elsewhere is refused. A missing file is no error.
// The list is taken (renamed, read, deleted) before anything is deleted, so
// it is never applied twice.
// Query: token (the run's), sufijofoto (the image type suffix; not needed to
// find the files).
// Reply: the number of files deleted; refused entries and failed deletions
// as "Error al ejecutar consulta:" lines, which the program logs.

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

$token = vk_token();
if ($token === false) {
    vk_rechaza();
}
vk_limpia();

$texto = (string)vk_toma(__DIR__ . '/imgborra_' . $token . '.txt');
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
