#!/usr/bin/env bash
# The main job, end to end on this machine, as a user installs and runs it:
# builds the project and installs it ("cmake --install") into build/demo/usr,
# starts local test servers (MariaDB with an empty PrestaShop 1.6.1 shop, FTP,
# PHP), makes the sample company 000001 with the installed company tool
# (vek_empresa crea, parametros with the servers' addresses, sql with
# data/demo/empresa_demo.sql), runs the installed "veklumar
# /PRESTASHOP:000001" in a work folder holding only the installed PHPSHOP/,
# prints the day's run log and what reached the shop, and stops the servers.
# Everything it makes stays in build/demo/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VEK_BUILD_DIR:-$ROOT/build}"
DEMO="$BUILD/demo"
CODE=000001

bash "$ROOT/scripts/setup.sh"

rm -rf "$DEMO"
mkdir -p "$DEMO"
PREFIX="$DEMO/usr"
echo "== cmake --install into $PREFIX"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
SERVERS="$(mktemp -d "${TMPDIR:-/tmp}/vek-demo.XXXXXX")"
cleanup() {
    bash "$ROOT/scripts/test-servers.sh" stop "$SERVERS" || true
    rm -rf "$SERVERS"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "== starting local servers"
bash "$ROOT/scripts/test-servers.sh" start "$SERVERS"
# shellcheck disable=SC1091
source "$SERVERS/env.sh"
SHOP_DB="$VEK_SHOP_DB_161"
WWW="http://127.0.0.1:$VEK_HTTP_PORT/tienda/"

echo "== shop web folder $VEK_WEB_ROOT/tienda"
SHOP="$VEK_WEB_ROOT/tienda"
mkdir -p "$SHOP/config" "$SHOP/img/p" "$SHOP/img/c" "$SHOP/img/tmp" "$SHOP/download" \
    "$SHOP/cache/smarty/compile" "$SHOP/cache/smarty/cache" "$SHOP/cache/cachefs" "$SHOP/upload"
cat >"$SHOP/config/settings.inc.php" <<PHP
<?php
define('_DB_SERVER_', '127.0.0.1:$VEK_MYSQL_PORT');
define('_DB_NAME_', '$SHOP_DB');
define('_DB_USER_', '$VEK_MYSQL_USER');
define('_DB_PASSWD_', '$VEK_MYSQL_PASSWORD');
define('_DB_PREFIX_', 'ps_');
define('_MYSQL_ENGINE_', 'InnoDB');
define('_PS_CACHING_SYSTEM_', 'CacheMemcache');
define('_PS_CACHE_ENABLED_', '0');
if (!defined('_PS_VERSION_'))
	define('_PS_VERSION_', '1.6.1.24');
PHP

echo "== sample company $CODE in $DEMO/datos"
"$PREFIX/bin/vek_empresa" crea "$DEMO/datos" "$CODE" "Suministros Demo"
"$PREFIX/bin/vek_empresa" parametros "$DEMO/datos" "$CODE" \
    Server_Bd=127.0.0.1 "Puerto_Bd=$VEK_MYSQL_PORT" "Nombre_Bd=$SHOP_DB" \
    "User_Bd=$VEK_MYSQL_USER" "Pass_Bd=$VEK_MYSQL_PASSWORD" \
    Server_Ftp=127.0.0.1 "Puerto_Ftp=$VEK_FTP_PORT" "User_Ftp=$VEK_FTP_USER" \
    "Pass_Ftp=$VEK_FTP_PASSWORD" Carpeta_tienda=tienda "WWW=$WWW" \
    CAMPOFAMALT=FAMALTERNATIVAS PSAlmacenes=01,02 PSGrupoMarcas=1 PS_VERSION=1
"$PREFIX/bin/vek_empresa" sql "$DEMO/datos" "$CODE" "$PREFIX/share/veklumar/demo/empresa_demo.sql"

echo "== work folder $DEMO/trabajo"
mkdir -p "$DEMO/trabajo"
cp -r "$PREFIX/share/veklumar/PHPSHOP" "$DEMO/trabajo/PHPSHOP"

echo "== veklumar /PRESTASHOP:$CODE"
status=0
(cd "$DEMO/trabajo" && PATH_CONNECT="$DEMO/datos" QT_QPA_PLATFORM=offscreen \
    timeout 900 "$PREFIX/bin/veklumar" "/PRESTASHOP:$CODE") || status=$?
echo "veklumar ended with status $status"

LOG="$DEMO/trabajo/HISTORICOWEB/$(date +%Y%m%d)VUELCOPRESTASHOP.TXT"
echo "== run log $LOG"
if [[ -f "$LOG" ]]; then
    iconv -f WINDOWS-1252 -t UTF-8 "$LOG" | tr -d '\r'
else
    echo "(no run log was written)"
fi

echo "== what the shop holds now"
mariadb --no-defaults --protocol=socket --socket="$VEK_MYSQL_SOCKET" -u"$VEK_MYSQL_USER" \
    -p"$VEK_MYSQL_PASSWORD" "$SHOP_DB" -t -e "
SELECT (SELECT COUNT(*) FROM ps_category) AS categories,
       (SELECT COUNT(*) FROM ps_product) AS products,
       (SELECT COUNT(*) FROM ps_product_attribute) AS combinations,
       (SELECT COUNT(*) FROM ps_specific_price) AS specific_prices,
       (SELECT COUNT(*) FROM ps_stock_available) AS stock_rows,
       (SELECT COUNT(*) FROM ps_manufacturer) AS manufacturers,
       (SELECT COUNT(*) FROM ps_cart_rule) AS cart_rules;
SELECT p.reference, pl.name, p.price FROM ps_product p
  JOIN ps_product_lang pl ON pl.id_product = p.id_product AND pl.id_lang = 1
  ORDER BY p.reference;"
exit "$status"
