<?php
// A request without the token of a run in progress changes nothing.
function vk_rechaza()
{
    http_response_code(403);
    echo 'ERROR petición no autorizada';
    exit;
}
