<?php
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
