<?php
// Creates the product image folders listed in creapath.txt ("1/2/3;" per
// image: one folder per digit of the image id, below img/p/), each with the
// index.php that keeps PrestaShop's image folders from being listed.
// Entries that would leave img/p/ are refused with an error line.
// Reply: the number of folders created, then one line per refused entry.

@set_time_limit(600);
header('Content-Type: text/html; charset=utf-8');
header('Cache-Control: no-store');

// A path relative to the shop below one of the allowed folders, or false.
// Each script is uploaded and run on its own, so it carries the helpers it
// needs; the copies of vk_* helpers in the other scripts are kept identical.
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

$lista = __DIR__ . '/creapath.txt';
$texto = is_file($lista) ? (string)@file_get_contents($lista) : '';
$indice = __DIR__ . '/img/p/index.php';
$creadas = 0;
$errores = array();
foreach (explode(';', $texto) as $entrada) {
    $entrada = trim($entrada);
    if ($entrada === '') {
        continue;
    }
    $relativa = vk_ruta_segura('img/p/' . $entrada, array('img/p'));
    // Folder names only: no dots, no leading "/", nothing but letters,
    // digits, "_" and "-" between the separators.
    if ($relativa === false || !preg_match('#^[A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*/?$#', $entrada)) {
        $errores[] = 'Ruta no permitida: ' . htmlspecialchars($entrada);
        continue;
    }
    $actual = __DIR__ . '/img/p';
    foreach (explode('/', trim($entrada, '/')) as $parte) {
        if ($parte === '') {
            continue;
        }
        $actual .= '/' . $parte;
        if (is_dir($actual)) {
            continue;
        }
        if (!@mkdir($actual, 0755)) {
            $errores[] = 'No se puede crear img/p/' . htmlspecialchars($entrada);
            break;
        }
        $creadas++;
        if (is_file($indice)) {
            @copy($indice, $actual . '/index.php');
        }
    }
}

echo 'Carpetas creadas: ' . $creadas;
foreach ($errores as $linea) {
    echo '<br>' . $linea;
}
