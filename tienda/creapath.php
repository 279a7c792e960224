<?php
// Creates the product image folders listed in creapath_<hash>.txt ("1/2/3;"
// per image: one folder per digit of the image id, below img/p/), each with
// the index.php that keeps PrestaShop's image folders from being listed.
// Entries that would leave img/p/ are refused with an error line. The list is
// taken (renamed, read, deleted) first. Query: token (the run's).
// Reply: the number of folders created, then one line per refused entry.

@set_time_limit(600);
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

// vk:comun vk_ruta_segura

$huella = vk_token();
if ($huella === false) {
    vk_rechaza();
}
vk_limpia($huella);

$texto = (string)vk_toma(__DIR__ . '/creapath_' . $huella . '.txt');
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
