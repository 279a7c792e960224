<?php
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
