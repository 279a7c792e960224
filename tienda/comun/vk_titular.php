<?php
// The company a marker's run is of ("titular=<hash>" in the marker); '' when
// it does not say.
function vk_titular($marca)
{
    $texto = is_file($marca) && !is_link($marca) ? (string)@file_get_contents($marca, false, null, 0, 4096) : '';
    return preg_match('/^titular=([0-9a-f]{64})\r?$/m', $texto, $m) ? $m[1] : '';
}
