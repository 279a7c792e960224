<?php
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
