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
// vk:comun vk_token

// vk:comun vk_rechaza

// vk:comun vk_titular

// vk:comun vk_limpia

// vk:comun vk_toma

// vk:comun vk_config

// vk:comun vk_conecta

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
