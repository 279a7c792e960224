#!/usr/bin/env bash
# The main job, end to end on this machine: builds the project, starts local
# test servers (MariaDB with an empty PrestaShop 1.6.1 shop, FTP, PHP), builds
# a sample company 000001 from data/demo/empresa_demo.sql, runs the unattended
# full synchronisation "veklumar /PRESTASHOP:000001" in a working folder with
# PHPSHOP/ and HISTORICOWEB/, prints the day's run log and what reached the
# shop, and stops the servers. Everything it makes stays in build/demo/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VEK_BUILD_DIR:-$ROOT/build}"
DEMO="$BUILD/demo"
CODE=000001

bash "$ROOT/scripts/setup.sh"

echo "== building the company database helper"
ninja -C "$BUILD" vek_creaempresa >/dev/null

rm -rf "$DEMO"
mkdir -p "$DEMO"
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
# The markers are replaced by the servers' addresses; every value is a plain
# number or hex text, so nothing in them can break the SQL literals.
sed -e "s|@MYSQL_USER@|$VEK_MYSQL_USER|g" -e "s|@MYSQL_PASSWORD@|$VEK_MYSQL_PASSWORD|g" \
    -e "s|@MYSQL_PORT@|$VEK_MYSQL_PORT|g" -e "s|@SHOP_DB@|$SHOP_DB|g" \
    -e "s|@FTP_USER@|$VEK_FTP_USER|g" -e "s|@FTP_PASSWORD@|$VEK_FTP_PASSWORD|g" \
    -e "s|@FTP_PORT@|$VEK_FTP_PORT|g" -e "s|@WWW@|$WWW|g" \
    "$ROOT/data/demo/empresa_demo.sql" >"$SERVERS/empresa_demo.sql"
"$BUILD/tests/vek_creaempresa" "$DEMO/datos" "$CODE" "Suministros Demo" "$SERVERS/empresa_demo.sql"
rm -f "$SERVERS/empresa_demo.sql"

echo "== working folder $DEMO/trabajo"
mkdir -p "$DEMO/trabajo/HISTORICOWEB"
cp -r "$ROOT/PHPSHOP" "$DEMO/trabajo/PHPSHOP"

echo "== veklumar /PRESTASHOP:$CODE"
status=0
(cd "$DEMO/trabajo" && PATH_CONNECT="$DEMO/datos" QT_QPA_PLATFORM=offscreen \
    timeout 900 "$BUILD/veklumar" "/PRESTASHOP:$CODE") || status=$?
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
