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
// vk:comun vk_token

// vk:comun vk_rechaza

// vk:comun vk_titular

// vk:comun vk_limpia

// vk:comun vk_toma

// vk:comun vk_config

// vk:comun vk_conecta

// vk:comun vk_ruta_segura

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

