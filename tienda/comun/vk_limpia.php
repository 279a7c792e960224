<?php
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
