<?php
// Places uploaded pictures and makes their resized copies, one per image type
// of the shop (<id>-<type>.jpg beside the picture), as PrestaShop 1.6 expects.
// Query: token = the run's; fichero = the list, "imgart.txt" or "imgfam.txt",
// which the run uploaded as imgart_<hash>.txt or imgfam_<hash>.txt (<hash>:
// the SHA-256 of the token) and which is taken (renamed, read, deleted)
// first; parte = the number of one part of the list (1 to 999999), uploaded
// as imgart_<hash>_<parte>.txt, when the run sends its list in parts, each
// resized by its own request while the others run; sufijofoto = the image
// type suffix ("_default"): only the types whose name ends with it are made,
// or all when none does.
//   imgfam.txt: "img/c/<id>.jpg;" per category picture, already in place; the
//     category's old sizes (<id>-*.jpg) are removed once it decodes, before its
//     new sizes are made, so a category whose new picture never arrived keeps
//     its old one whole.
//   imgart.txt: "img/p/", the final path below img/p/ padded with blanks to 50
//     characters, the path where the picture was uploaded, ";". The picture is
//     moved to its final path (whose folder creapath.php made) and resized.
// Every path stays below img/, and only real pictures (JPEG, PNG or GIF by
// their content) stay there: anything else listed is deleted and reported.
// Reply: one line per listed picture (separated by "<br>"), "Dimensionada
// <path> (<n> tamaños)" or an "ERROR" line naming the picture, then the count
// "Imágenes dimensionadas: <ok> de <total>", total being the pictures listed:
// a reply without that last line (the script died, the answer was cut) is not
// a whole answer.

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

// The image types to make for products or categories.
function vk_tipos($db, $prefijo, $columna, $sufijo)
{
    $tipos = array();
    $r = mysqli_query($db, 'SELECT name, width, height FROM `' . $prefijo . 'image_type` WHERE `' . $columna
        . '` = 1 ORDER BY id_image_type');
    if ($r) {
        while ($f = mysqli_fetch_assoc($r)) {
            if (preg_match('/^[A-Za-z0-9_-]+$/', $f['name']) && $f['width'] > 0 && $f['height'] > 0) {
                $tipos[] = $f;
            }
        }
        mysqli_free_result($r);
    }
    if ($sufijo !== '') {
        $conSufijo = array();
        foreach ($tipos as $t) {
            if (substr($t['name'], -strlen($sufijo)) === $sufijo) {
                $conSufijo[] = $t;
            }
        }
        if ($conSufijo) {
            $tipos = $conSufijo;
        }
    }
    return $tipos;
}

// The picture GD decodes from a JPEG, PNG or GIF file, or false: a picture's
// header alone ("GIF89a" followed by text) is no picture. The file is
// decoded where it lies, never read into memory first, so a picture as large
// as the shop's memory limit allows for its pixels still goes through. Each
// picture is decoded once for all its sizes.
function vk_lee_imagen($ruta)
{
    $info = @getimagesize($ruta);
    if ($info === false) {
        return false;
    }
    switch ($info[2]) {
        case IMAGETYPE_JPEG:
            return @imagecreatefromjpeg($ruta);
        case IMAGETYPE_PNG:
            return @imagecreatefrompng($ruta);
        case IMAGETYPE_GIF:
            return @imagecreatefromgif($ruta);
    }
    return false;
}

// Fits the decoded picture in width x height without enlarging it, centred on
// white, as the shop's own resize does.
function vk_redimensiona($imagen, $destino, $ancho, $alto)
{
    $anchoOrigen = imagesx($imagen);
    $altoOrigen = imagesy($imagen);
    $escala = min($ancho / $anchoOrigen, $alto / $altoOrigen, 1.0);
    $w = max(1, (int)round($anchoOrigen * $escala));
    $h = max(1, (int)round($altoOrigen * $escala));
    $lienzo = imagecreatetruecolor($ancho, $alto);
    imagefill($lienzo, 0, 0, imagecolorallocate($lienzo, 255, 255, 255));
    imagecopyresampled($lienzo, $imagen, (int)(($ancho - $w) / 2), (int)(($alto - $h) / 2), 0, 0, $w, $h,
        $anchoOrigen, $altoOrigen);
    $ok = imagejpeg($lienzo, $destino, 90);
    imagedestroy($lienzo);
    return $ok;
}

// One line of the reply, sent at once: a script that dies on a later picture
// has told already what it did with the earlier ones.
function vk_responde($linea)
{
    static $primera = true;
    echo ($primera ? '' : '<br>') . $linea;
    $primera = false;
    flush();
}

function vk_copias($imagen, $decodificada, $tipos)
{
    $base = substr($imagen, 0, -strlen('.jpg'));
    $hechas = 0;
    foreach ($tipos as $t) {
        $copia = $base . '-' . $t['name'] . '.jpg';
        if (vk_redimensiona($decodificada, __DIR__ . '/' . $copia, (int)$t['width'], (int)$t['height'])) {
            $hechas++;
        } else {
            vk_responde('ERROR no se puede dimensionar ' . htmlspecialchars($imagen) . ' a ' . $t['name']);
            return false;
        }
    }
    vk_responde('Dimensionada ' . htmlspecialchars($imagen) . ' (' . $hechas . ' tamaños)');
    return true;
}

$huella = vk_token();
if ($huella === false) {
    vk_rechaza();
}
vk_limpia($huella);
$fichero = isset($_GET['fichero']) ? (string)$_GET['fichero'] : '';
$parte = isset($_GET['parte']) ? (string)$_GET['parte'] : '';
$sufijo = isset($_GET['sufijofoto']) ? (string)$_GET['sufijofoto'] : '';
// Only the two list names and a plain number make the name of the file taken.
$lista = null;
if (preg_match('/^(imgart|imgfam)\.txt$/', $fichero, $m) && ($parte === '' || preg_match('/^[1-9][0-9]{0,5}$/', $parte))) {
    $lista = vk_toma(__DIR__ . '/' . $m[1] . '_' . $huella . ($parte === '' ? '' : '_' . $parte) . '.txt');
}
if ($lista === null) {
    echo 'ERROR no se encuentra la lista ' . htmlspecialchars($fichero)
        . ($parte === '' ? '' : ' (parte ' . htmlspecialchars($parte) . ')');
    exit;
}
$cfg = vk_config();
$db = vk_conecta($cfg['_DB_SERVER_'], isset($cfg['_DB_USER_']) ? $cfg['_DB_USER_'] : '',
    isset($cfg['_DB_PASSWD_']) ? $cfg['_DB_PASSWD_'] : '', isset($cfg['_DB_NAME_']) ? $cfg['_DB_NAME_'] : '');
if ($db === null) {
    echo 'No se puede conectar con Mysql';
    exit;
}
$prefijo = preg_match('/^[A-Za-z0-9_]*$/', $cfg['_DB_PREFIX_']) ? $cfg['_DB_PREFIX_'] : 'ps_';
$tiposProducto = vk_tipos($db, $prefijo, 'products', $sufijo);
$tiposCategoria = vk_tipos($db, $prefijo, 'categories', $sufijo);
mysqli_close($db);

$listadas = 0;
$hechas = 0;
foreach (explode(';', $lista) as $entrada) {
    $entrada = ltrim($entrada, "\r\n");
    if (trim($entrada) === '') {
        continue;
    }
    $listadas++;
    if (strlen($entrada) > 56 && substr($entrada, 0, 6) === 'img/p/') {
        // Article list: final path (fixed width) and upload path.
        $final = vk_ruta_segura('img/p/' . rtrim(substr($entrada, 6, 50)), array('img/p'));
        $subida = vk_ruta_segura(trim(substr($entrada, 56)), array('img'));
        $tipos = $tiposProducto;
    } else {
        $final = vk_ruta_segura(trim($entrada), array('img'));
        $subida = $final;
        $tipos = $tiposCategoria;
    }
    $categoria = $final !== false && preg_match('#^img/c/[0-9]+\.jpg$#', $final);
    if ($final === false || $subida === false || substr($final, -4) !== '.jpg') {
        vk_responde('ERROR ruta no permitida: ' . htmlspecialchars(trim($entrada)));
        continue;
    }
    if ($subida !== $final && is_file(__DIR__ . '/' . $subida)) {
        if (!is_dir(dirname(__DIR__ . '/' . $final))) {
            @mkdir(dirname(__DIR__ . '/' . $final), 0755, true);
        }
        if (!@rename(__DIR__ . '/' . $subida, __DIR__ . '/' . $final)) {
            vk_responde('ERROR no se puede mover ' . htmlspecialchars($subida) . ' a ' . htmlspecialchars($final));
            continue;
        }
    }
    if (!is_file(__DIR__ . '/' . $final)) {
        vk_responde('ERROR no se encuentra ' . htmlspecialchars($final));
        continue;
    }
    $decodificada = vk_lee_imagen(__DIR__ . '/' . $final);
    if (!$decodificada) {
        // Whatever it is, it must not be served as a picture of the shop.
        @unlink(__DIR__ . '/' . $final);
        vk_responde('ERROR no es una imagen: ' . htmlspecialchars($final) . ' (borrado)');
        continue;
    }
    if ($categoria) {
        foreach (glob(__DIR__ . '/' . substr($final, 0, -strlen('.jpg')) . '-*.jpg', GLOB_NOSORT) ?: array() as $vieja) {
            if (is_file($vieja) && !is_link($vieja)) {
                @unlink($vieja);
            }
        }
    }
    if (vk_copias($final, $decodificada, $tipos)) {
        $hechas++;
    }
    imagedestroy($decodificada);
}
vk_responde('Imágenes dimensionadas: ' . $hechas . ' de ' . $listadas);

