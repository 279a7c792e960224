<?php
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
