<?php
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
