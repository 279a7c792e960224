<?php
// Runs the statements of sentencias_<hash>.sql on the shop database, with
// the shop's own access settings (config/settings.inc.php): no password ever
// travels to the server. Only for a request carrying the token of a run in
// progress (?token=...). The file is taken (renamed, read, deleted) before
// anything runs, so a batch never runs twice.
//
// Each statement ends with "||" at the end of a line (a statement may span
// several lines; a "||" inside a quoted value is data). A file that does not
// end with its terminator was cut short and runs nothing at all. A failing
// statement is reported and the next one runs (see vk_solo_filas for the
// transactions). A line "-- vk:fin-articulo" between statements ends an
// article of the batch: the statements since the previous one reach the shop
// in one transaction, all of them or none, whenever the request ends. Such a
// line is a comment, never a statement: the counts leave it out. The file is
// Windows-1252 text; the session is UTF-8, as the shop's.
//
// Reply: "No se puede conectar con Mysql" when the database cannot be reached;
// one "Error al ejecutar consulta:" entry per failed statement (entries and
// their lines separated by "<br>"); and, when the file was run, the
// completion line "Sentencias ejecutadas: <ok> de <total>" last. Without that
// line nothing ran. The reply never carries the database user or password.

mysqli_report(MYSQLI_REPORT_OFF);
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

// The statements of the file, each ended by "||" and blanks up to a line end
// (or the file's end), found outside quoted text and comments, so that a
// "||" inside a value stays data. false when anything but blanks and comments
// follows the last terminator or a quote is left open: the file was cut short.
// Statements of comments alone are dropped. $cortes gets, for each article
// marker between statements, how many statements come before it.
function vk_sentencias($texto, &$cortes)
{
    $sentencias = array();
    $cortes = array();
    $n = strlen($texto);
    $inicio = 0;
    $comilla = '';
    $pendiente = false;
    for ($i = 0; $i < $n; $i++) {
        $c = $texto[$i];
        if ($comilla !== '') {
            if ($c === '\\' && $comilla !== '`') {
                $i++;
            } elseif ($c === $comilla) {
                $comilla = '';
            }
        } elseif ($c === "'" || $c === '"' || $c === '`') {
            $comilla = $c;
            $pendiente = true;
        } elseif ($c === '#' || ($c === '-' && substr($texto, $i, 2) === '--'
                && ($i + 2 === $n || ord($texto[$i + 2]) <= 32))) {
            // "--" opens a comment only before a blank or a control character,
            // as the server reads it ("--x" is two minus signs).
            $fin = strcspn($texto, "\r\n", $i);
            $antes = count($sentencias);
            if (!$pendiente && $antes > 0 && end($cortes) !== $antes
                && rtrim(substr($texto, $i, $fin)) === '-- vk:fin-articulo') {
                // The marker is no part of the next statement's text.
                $cortes[] = $antes;
                $inicio = $i + $fin;
            }
            $i += $fin - 1;
        } elseif ($c === '/' && substr($texto, $i, 2) === '/*') {
            $fin = strpos($texto, '*/', $i + 2);
            if ($fin === false) {
                return false;
            }
            $i = $fin + 1;
        } elseif ($c === '|' && substr($texto, $i, 2) === '||') {
            $j = $i + 2;
            while ($j < $n && ($texto[$j] === ' ' || $texto[$j] === "\t")) {
                $j++;
            }
            if ($j === $n || $texto[$j] === "\r" || $texto[$j] === "\n") {
                if ($pendiente) {
                    $sentencias[] = trim(substr($texto, $inicio, $i - $inicio));
                }
                $inicio = $j;
                $i = $j - 1;
                $pendiente = false;
            } else {
                $pendiente = true;
            }
        } elseif (!ctype_space($c)) {
            $pendiente = true;
        }
    }
    if ($comilla !== '' || $pendiente) {
        return false;
    }
    return $sentencias;
}

// A file made only of statements that change rows (the program's batches)
// runs in transactions. Its articles (see vk_bloques) are never split between
// two: a request that dies, or a server that stops, leaves each article in the
// shop whole or not at all. Whole articles share a transaction up to 250
// statements: a server that writes every commit to disk would otherwise do so
// once per statement. A failing statement is undone alone by the server while
// its transaction goes on, so the others stay applied and the failure is
// reported. When the server undoes a whole transaction (deadlock,
// lock wait timeout) or its commit fails, each of its articles runs again in
// a transaction of its own, an article alone gets one more try, and an article
// the server undoes again is reported once and left out whole (the program
// then counts it as not sent, and the next run sends it again). Statements
// outside articles (a batch without end lines) run again statement by
// statement instead. What tables outside transactions already hold is never
// run twice. Any other file (a definition, LOCK, SET...) runs statement by
// statement, each committed on its own.
function vk_solo_filas($sentencias)
{
    foreach ($sentencias as $sentencia) {
        if (!preg_match('/^(?:INSERT|UPDATE|DELETE|REPLACE)\s/i', $sentencia)) {
            return false;
        }
    }
    return true;
}

// Runs one statement: true when the server took it, else its report in $error.
function vk_ejecuta_una($db, $sentencia, &$error)
{
    $resultado = mysqli_query($db, $sentencia);
    if ($resultado === false) {
        $lineasSentencia = preg_split('/\r\n|\n|\r/', $sentencia);
        $error = 'Error al ejecutar consulta: ' . implode('<br>', $lineasSentencia)
            . '<br>' . mysqli_errno($db) . ': ' . mysqli_error($db);
        return false;
    }
    if ($resultado instanceof mysqli_result) {
        mysqli_free_result($resultado);
    }
    return true;
}

function vk_ejecuta_suelta($db, $sentencia, &$ejecutadas, &$salida)
{
    $error = '';
    if (vk_ejecuta_una($db, $sentencia, $error)) {
        $ejecutadas++;
    } else {
        $salida[] = $error;
    }
}

// The table a row statement writes to, in lower case; '' when not plain.
function vk_tabla_destino($sentencia)
{
    if (preg_match('/^(?:INSERT|REPLACE)\s+(?:(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE|INTO)\s+)*`?(\w+)`?/i', $sentencia, $m)
        || preg_match('/^UPDATE\s+(?:(?:LOW_PRIORITY|IGNORE)\s+)*`?(\w+)`?/i', $sentencia, $m)
        || preg_match('/^DELETE\s+(?:(?:LOW_PRIORITY|QUICK|IGNORE)\s+)*FROM\s+`?(\w+)`?/i', $sentencia, $m)) {
        return strtolower($m[1]);
    }
    return '';
}

// Tables of the shop's database that keep no transactions (MyISAM...), read
// once per request however many blocks are undone.
function vk_tablas_sin_transacciones($db)
{
    static $tablas = null;
    if ($tablas !== null) {
        return $tablas;
    }
    $tablas = array();
    $r = mysqli_query($db, "SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES "
        . "WHERE TABLE_SCHEMA = DATABASE() AND ENGINE IS NOT NULL AND ENGINE NOT IN ('InnoDB', 'XtraDB')");
    if ($r instanceof mysqli_result) {
        while ($fila = mysqli_fetch_row($r)) {
            $tablas[$fila[0]] = true;
        }
        mysqli_free_result($r);
    }
    return $tablas;
}

// The transactions of a batch of row statements: each a list of articles,
// each article its statements ('s') and whether it is a real one ('e'). The
// articles are the statements between two markers; statements after the last
// marker, or in a file without any, are taken 250 at a time, as articles of
// their own that are not real ones.
function vk_bloques($sentencias, $cortes)
{
    $articulos = array();
    $desde = 0;
    foreach ($cortes as $corte) {
        $articulos[] = array('s' => array_slice($sentencias, $desde, $corte - $desde), 'e' => true);
        $desde = $corte;
    }
    foreach (array_chunk(array_slice($sentencias, $desde), 250) as $resto) {
        $articulos[] = array('s' => $resto, 'e' => false);
    }
    $bloques = array();
    $bloque = array();
    $tamano = 0;
    foreach ($articulos as $articulo) {
        if ($tamano > 0 && $tamano + count($articulo['s']) > 250) {
            $bloques[] = $bloque;
            $bloque = array();
            $tamano = 0;
        }
        $bloque[] = $articulo;
        $tamano += count($articulo['s']);
    }
    if ($tamano > 0) {
        $bloques[] = $bloque;
    }
    return $bloques;
}

function vk_ejecuta_bloque($db, $articulos, &$ejecutadas, &$salida, $intento = 1)
{
    $bloque = array();
    foreach ($articulos as $articulo) {
        $bloque = array_merge($bloque, $articulo['s']);
    }
    $hechas = array();
    $errores = array();
    $motivo = '';
    $deshecho = !mysqli_begin_transaction($db);
    if ($deshecho) {
        $motivo = 'Error al ejecutar consulta: START TRANSACTION<br>' . mysqli_errno($db) . ': ' . mysqli_error($db);
    }
    foreach ($deshecho ? array() : $bloque as $k => $sentencia) {
        $error = '';
        if (vk_ejecuta_una($db, $sentencia, $error)) {
            $hechas[$k] = true;
            continue;
        }
        $errores[$k] = $error;
        $numero = mysqli_errno($db);
        if ($numero == 1213 || $numero == 1205) {
            $deshecho = true;
            $motivo = $error;
            break;
        }
    }
    if (!$deshecho) {
        if (mysqli_commit($db)) {
            foreach ($bloque as $k => $sentencia) {
                if (isset($hechas[$k])) {
                    $ejecutadas++;
                } elseif (isset($errores[$k])) {
                    $salida[] = $errores[$k];
                }
            }
            return;
        }
        $motivo = 'Error al ejecutar consulta: COMMIT<br>' . mysqli_errno($db) . ': ' . mysqli_error($db);
    }
    @mysqli_rollback($db);
    // What tables without transactions took stays: it is not run again.
    $sinTransacciones = count($hechas) > 0 ? vk_tablas_sin_transacciones($db) : array();
    $k = 0;
    $pendientes = array();
    foreach ($articulos as $articulo) {
        $resto = array();
        foreach ($articulo['s'] as $sentencia) {
            if (isset($hechas[$k]) && isset($sinTransacciones[vk_tabla_destino($sentencia)])) {
                $ejecutadas++;
            } else {
                $resto[] = $sentencia;
            }
            $k++;
        }
        if (count($resto) > 0) {
            $pendientes[] = array('s' => $resto, 'e' => $articulo['e']);
        }
    }
    if (count($articulos) > 1) {
        foreach ($pendientes as $articulo) {
            vk_ejecuta_bloque($db, array($articulo), $ejecutadas, $salida);
        }
        return;
    }
    foreach ($pendientes as $articulo) {
        if (!$articulo['e']) {
            foreach ($articulo['s'] as $sentencia) {
                vk_ejecuta_suelta($db, $sentencia, $ejecutadas, $salida);
            }
        } elseif ($intento < 2) {
            vk_ejecuta_bloque($db, array($articulo), $ejecutadas, $salida, $intento + 1);
        } else {
            $salida[] = $motivo . '<br>Articulo deshecho entero: ' . count($articulo['s'])
                . ' sentencias no ejecutadas';
        }
    }
}

$huella = vk_token();
if ($huella === false) {
    vk_rechaza();
}
vk_limpia($huella);

$texto = vk_toma(__DIR__ . '/sentencias_' . $huella . '.sql');
if ($texto === null) {
    echo 'ERROR no se ha recibido el fichero de sentencias';
    exit;
}
$cortes = array();
$sentencias = vk_sentencias(vk_cp1252_a_utf8($texto), $cortes);
unset($texto);
if ($sentencias === false) {
    echo 'ERROR fichero de sentencias incompleto: no termina en ||, no se ha ejecutado ninguna sentencia';
    exit;
}
// The program says how many statements it sent: a file cut at a statement's
// end on its way looks whole, but holds fewer.
if (isset($_GET['sentencias']) && $_GET['sentencias'] !== (string)count($sentencias)) {
    echo 'ERROR fichero de sentencias incompleto: ' . count($sentencias)
        . ' sentencias recibidas, no se ha ejecutado ninguna sentencia';
    exit;
}
$cfg = vk_config();
$db = vk_conecta($cfg['_DB_SERVER_'], isset($cfg['_DB_USER_']) ? $cfg['_DB_USER_'] : '',
    isset($cfg['_DB_PASSWD_']) ? $cfg['_DB_PASSWD_'] : '', isset($cfg['_DB_NAME_']) ? $cfg['_DB_NAME_'] : '');
unset($cfg);
if ($db === null) {
    echo 'No se puede conectar con Mysql';
    exit;
}

$ejecutadas = 0;
$salida = array();
if (vk_solo_filas($sentencias)) {
    foreach (vk_bloques($sentencias, $cortes) as $bloque) {
        vk_ejecuta_bloque($db, $bloque, $ejecutadas, $salida);
    }
} else {
    foreach ($sentencias as $sentencia) {
        vk_ejecuta_suelta($db, $sentencia, $ejecutadas, $salida);
    }
}
mysqli_close($db);

$salida[] = 'Sentencias ejecutadas: ' . $ejecutadas . ' de ' . count($sentencias);
echo implode('<br>', $salida);
