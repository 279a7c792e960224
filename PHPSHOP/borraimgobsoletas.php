<?php
// Deletes product pictures that no row of the shop's image table uses any
// more, one block of 100,000 image ids per request: block n (query cienmil=n,
// 1 to 9) covers ids (n-1)*100000+1 to n*100000. For an unused id, the files
// <id>.jpg and <id>-<type>.jpg of its folder img/p/<digits>/ are deleted
// (index.php and the folders stay: they hold other ids' folders too).
// A block that cannot be finished within the time allowed (or within
// "limite" ids, when given) saves where it stopped in img/tmp/, under the
// run's token, and answers "PENDIENTE"; the next request of the same block in
// the same run goes on from there. A finished block answers "CONCLUIDO",
// which the program waits for. Only for a request carrying the token of a run
// in progress (?token=...).

@set_time_limit(0);
mysqli_report(MYSQLI_REPORT_OFF);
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

// The shop's database settings, every _DB_*_ constant that
// config/settings.inc.php defines, read as text (the file is never run);
// the server is localhost and the prefix ps_ where it does not say.
function vk_config()
{
    $cfg = array('_DB_SERVER_' => 'localhost', '_DB_PREFIX_' => 'ps_');
    $fichero = __DIR__ . '/config/settings.inc.php';
    $texto = is_file($fichero) ? (string)@file_get_contents($fichero) : '';
    if (preg_match_all("/define\\(\\s*['\"](_DB_[A-Z]+_)['\"]\\s*,\\s*'((?:[^'\\\\]|\\\\.)*)'\\s*\\)/", $texto, $m, PREG_SET_ORDER)) {
        foreach ($m as $d) {
            $cfg[$d[1]] = preg_replace('/\\\\([\\\\\'])/', '$1', $d[2]);
        }
    }
    if ($cfg['_DB_SERVER_'] === '') {
        $cfg['_DB_SERVER_'] = 'localhost';
    }
    return $cfg;
}

// A UTF-8 connection to the shop database without SQL modes, or null; the
// server may be "host:port" or "host:/socket/path", as the shop's settings
// write it.
function vk_conecta($servidor, $usuario, $clave, $nombre)
{
    $puerto = null;
    $socket = null;
    if (preg_match('/^(.*):(\d+)$/', $servidor, $m)) {
        $servidor = $m[1];
        $puerto = (int)$m[2];
    } elseif (preg_match('/^(.*):(\/.+)$/', $servidor, $m)) {
        $servidor = $m[1];
        $socket = $m[2];
    }
    $db = @mysqli_connect($servidor, $usuario, $clave, $nombre, $puerto, $socket);
    if (!$db) {
        return null;
    }
    mysqli_set_charset($db, 'utf8');
    mysqli_query($db, "SET SESSION sql_mode=''");
    return $db;
}

const VK_TAMANO_BLOQUE = 100000;
const VK_SEGUNDOS = 20;

$huella = vk_token();
if ($huella === false) {
    vk_rechaza();
}
vk_limpia($huella);

$bloque = isset($_GET['cienmil']) ? (string)$_GET['cienmil'] : '';
if (!preg_match('/^[1-9]$/', $bloque)) {
    echo 'ERROR bloque no válido: ' . htmlspecialchars($bloque);
    exit;
}
$bloque = (int)$bloque;
$limite = isset($_GET['limite']) && ctype_digit((string)$_GET['limite']) ? max(1, (int)$_GET['limite']) : 0;
$primero = ($bloque - 1) * VK_TAMANO_BLOQUE + 1;
$ultimo = $bloque * VK_TAMANO_BLOQUE;

// Where the previous request of this block in this run stopped. Marks of
// other runs are never read, and those older than a day are removed.
$carpetaEstado = __DIR__ . '/img/tmp';
if (!is_dir($carpetaEstado)) {
    @mkdir($carpetaEstado, 0755, true);
}
foreach ((array)glob($carpetaEstado . '/borraimgobsoletas_*.txt', GLOB_NOSORT) as $viejo) {
    if (is_file($viejo) && filemtime($viejo) < time() - 86400) {
        @unlink($viejo);
    }
}
$estado = $carpetaEstado . '/borraimgobsoletas_' . $huella . '_' . $bloque . '.txt';
$desde = $primero;
if (is_file($estado) && !is_link($estado)) {
    $guardado = (int)trim((string)@file_get_contents($estado));
    if ($guardado >= $primero && $guardado <= $ultimo + 1) {
        $desde = $guardado;
    }
}

$cfg = vk_config();
$db = vk_conecta($cfg['_DB_SERVER_'], isset($cfg['_DB_USER_']) ? $cfg['_DB_USER_'] : '',
    isset($cfg['_DB_PASSWD_']) ? $cfg['_DB_PASSWD_'] : '', isset($cfg['_DB_NAME_']) ? $cfg['_DB_NAME_'] : '');
if ($db === null) {
    echo 'No se puede conectar con Mysql';
    exit;
}
$prefijo = preg_match('/^[A-Za-z0-9_]*$/', $cfg['_DB_PREFIX_']) ? $cfg['_DB_PREFIX_'] : 'ps_';
$usadas = array();
$r = mysqli_query($db, 'SELECT id_image FROM `' . $prefijo . 'image` WHERE id_image BETWEEN ' . $desde
    . ' AND ' . $ultimo);
if ($r === false) {
    echo 'ERROR no se puede leer la tabla de imágenes: ' . htmlspecialchars(mysqli_error($db));
    exit;
}
while ($f = mysqli_fetch_row($r)) {
    $usadas[(int)$f[0]] = true;
}
mysqli_free_result($r);
mysqli_close($db);

$inicio = time();
$borrados = 0;
$id = $desde;
for (; $id <= $ultimo; $id++) {
    if (($limite > 0 && $id - $desde >= $limite) || time() - $inicio >= VK_SEGUNDOS) {
        break;
    }
    if (isset($usadas[$id])) {
        continue;
    }
    $carpeta = __DIR__ . '/img/p/' . implode('/', str_split((string)$id));
    if (!is_dir($carpeta)) {
        continue;
    }
    foreach (scandir($carpeta) as $nombre) {
        if (preg_match('/^' . $id . '(-[A-Za-z0-9_]+)?\.jpg$/', $nombre) && is_file($carpeta . '/' . $nombre)
            && !is_link($carpeta . '/' . $nombre) && @unlink($carpeta . '/' . $nombre)) {
            $borrados++;
        }
    }
}

if ($id > $ultimo) {
    @unlink($estado);
    echo 'CONCLUIDO bloque ' . $bloque . ': ' . $borrados . ' ficheros eliminados';
} else {
    file_put_contents($estado, (string)$id);
    echo 'PENDIENTE bloque ' . $bloque . ': revisado hasta la imagen ' . ($id - 1) . ', ' . $borrados
        . ' ficheros eliminados';
}
