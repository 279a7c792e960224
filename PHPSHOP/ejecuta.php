<?php
// Runs the statements of sentencias.sql on the shop database with the access
// read from bdlumar.ccc. Both files are read and deleted at once, whatever
// happens next, so neither the password nor the statements stay on the
// server. Each statement ends with "||" at the end of a line (a statement
// may span several lines). A failing statement is reported and the next one
// runs. The files are Windows-1252 text; the session is UTF-8, as the shop's.
//
// Reply: "No se puede conectar con Mysql" when the database cannot be reached;
// one "Error al ejecutar consulta:" entry per failed statement (entries and
// their lines separated by "<br>"); otherwise a count of the statements run.
// The reply never carries the database user or password.

mysqli_report(MYSQLI_REPORT_OFF);
@set_time_limit(600);
header('Content-Type: text/html; charset=utf-8');
header('Cache-Control: no-store');

// Each script is uploaded and run on its own, so it carries the helpers it
// needs; the copies of vk_* helpers in the other scripts are kept identical.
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

// Windows-1252 bytes to UTF-8 (0x80-0x9F hold the euro sign and the
// typographic marks that Latin-1 lacks).
function vk_cp1252_a_utf8($texto)
{
    static $mapa = null;
    if ($mapa === null) {
        $altos = array(0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
            0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
            0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178);
        $mapa = array();
        for ($b = 0x80; $b <= 0xFF; $b++) {
            $cp = $b < 0xA0 ? $altos[$b - 0x80] : $b;
            $mapa[chr($b)] = $cp < 0x800
                ? chr(0xC0 | ($cp >> 6)) . chr(0x80 | ($cp & 0x3F))
                : chr(0xE0 | ($cp >> 12)) . chr(0x80 | (($cp >> 6) & 0x3F)) . chr(0x80 | ($cp & 0x3F));
        }
    }
    return strtr($texto, $mapa);
}

function vk_lee_y_borra($fichero)
{
    if (!is_file($fichero)) {
        return null;
    }
    $texto = @file_get_contents($fichero);
    @unlink($fichero);
    return $texto === false ? null : $texto;
}

$credenciales = vk_lee_y_borra(__DIR__ . '/bdlumar.ccc');
$sentencias = vk_lee_y_borra(__DIR__ . '/sentencias.sql');

$lineas = $credenciales === null ? array() : preg_split('/\r\n|\n|\r/', vk_cp1252_a_utf8($credenciales));
if (count($lineas) < 3) {
    echo 'No se puede conectar con Mysql: no se han recibido los datos de acceso';
    exit;
}
$cfg = vk_config();
$db = vk_conecta($cfg['_DB_SERVER_'], $lineas[1], $lineas[2], $lineas[0]);
unset($credenciales, $lineas);
if ($db === null) {
    echo 'No se puede conectar con Mysql';
    exit;
}
if ($sentencias === null) {
    echo 'No se ha recibido el fichero sentencias.sql';
    exit;
}

$trozos = preg_split('/\|\|[ \t]*(?:\r\n|\n|\r|$)/', vk_cp1252_a_utf8($sentencias));
$ejecutadas = 0;
$errores = array();
foreach ($trozos as $sentencia) {
    $sentencia = trim($sentencia);
    if ($sentencia === '') {
        continue;
    }
    $resultado = mysqli_query($db, $sentencia);
    if ($resultado === false) {
        $lineasSentencia = preg_split('/\r\n|\n|\r/', $sentencia);
        $errores[] = 'Error al ejecutar consulta: ' . implode('<br>', $lineasSentencia)
            . '<br>' . mysqli_errno($db) . ': ' . mysqli_error($db);
        continue;
    }
    if ($resultado instanceof mysqli_result) {
        mysqli_free_result($resultado);
    }
    $ejecutadas++;
}
mysqli_close($db);

if ($errores) {
    echo implode('<br>', $errores);
} else {
    echo 'Sentencias ejecutadas: ' . $ejecutadas;
}
