#!/usr/bin/env bash
# Starts or stops the servers the tests and the demo talk to, all on loopback
# (127.0.0.1), on free ports, with every file under DIR (MariaDB's data files
# in /dev/shm where there is one, removed again by stop):
#   MariaDB  with two template shop databases (PrestaShop 1.6.0.14 and 1.6.1.24,
#            prefix ps_, installation rows loaded);
#   FTP      (pyftpdlib) rooted at DIR/web, one user with write access, and a
#            second one whose sessions start in DIR/web/inicio2;
#   PHP      built-in web server serving DIR/web, mysqli pointed at our socket,
#            scripts never served from a compiled cache (tests replace them).
#
# The FTP and PHP servers take a port the system hands them (port 0) and say
# which; MariaDB is given a free port and started again on another one when a
# process took that port first. No port is ever picked, freed and hoped for.
#
#   scripts/test-servers.sh start DIR   -> writes DIR/env.sh (source it)
#   scripts/test-servers.sh stop DIR    -> stops what start started, by pid
#
# Each server's pid is kept in DIR/run/<name>.pid; stop kills only those pids,
# and only while they still are the process we started. Stop is safe to call
# twice, and start stops what it started if a later step fails.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
FIXTURES="$ROOT/tests/fixtures/prestashop-1.6"
PYTHON=/usr/bin/python3          # Debian's, the one that has pyftpdlib
MARIADBD=/usr/sbin/mariadbd

DB_160=vek_tienda_160
DB_161=vek_tienda_161
DB_USER=vek
FTP_USER=vekftp
FTP_USER2=vekftp2          # logs in to FTP_HOME2, not to the root
FTP_HOME2=inicio2

die() { echo "test-servers: $*" >&2; exit 1; }

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }

# N distinct free TCP ports on 127.0.0.1. Sockets stay open until all are
# picked so the kernel never hands out the same port twice; once they close,
# another process may take a port first (the caller starts again then).
free_ports() {
    "$PYTHON" - "$1" <<'PY'
import socket, sys
socks = []
for _ in range(int(sys.argv[1])):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    socks.append(s)
print(" ".join(str(s.getsockname()[1]) for s in socks))
PY
}

random_secret() { head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

wait_port() {   # name port seconds
    local i
    for ((i = 0; i < $3 * 10; i++)); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null; then return 0; fi
        sleep 0.1
    done
    die "$1 did not answer on port $2 (log in $DIR/log)"
}

# A pid file names a process we started only while that process is alive and
# its command line still mentions our folder (a recycled pid never does).
ours() {
    local pid="$1"
    [[ -n "$pid" && -r "/proc/$pid/cmdline" ]] || return 1
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$DIR"
}

stop_one() {
    local f="$DIR/run/$1.pid" pid i
    [[ -f "$f" ]] || return 0
    pid="$(cat "$f")"
    if ours "$pid"; then
        # Each server leads its own process group (setsid at start), so the
        # group id is its pid: PHP's worker processes go with it.
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
        for ((i = 0; i < 100; i++)); do
            ours "$pid" || break
            sleep 0.1
        done
        if ours "$pid"; then kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true; fi
    fi
    rm -f "$f"
}

do_stop() {
    [[ -d "$DIR/run" ]] || return 0
    stop_one php
    stop_one ftp
    stop_one mariadb
    if [[ -f "$DIR/run/socket-link" ]]; then
        rm -f "$(cat "$DIR/run/socket-link")" "$DIR/run/socket-link"
    fi
    if [[ -f "$DIR/run/datadir-link" ]]; then
        local data
        data="$(cat "$DIR/run/datadir-link")"
        # Only ever a folder this script made there.
        [[ "$data" == /dev/shm/vek-mysql-data.* ]] && rm -rf -- "$data"
        rm -f "$DIR/run/datadir-link"
    fi
}

mysql_root() { mariadb --no-defaults --protocol=socket --socket="$SOCK" -uroot "$@"; }

load_shop() {   # database version-file version-string
    local db="$1" file="$2" version="$3"
    mysql_root -e "CREATE DATABASE \`$db\` CHARACTER SET utf8 COLLATE utf8_general_ci"
    {
        echo "SET SESSION sql_mode='';"
        sed -e 's/PREFIX_/ps_/g' -e 's/ENGINE_TYPE/InnoDB/g' \
            -e 's/ COLLATION;/;/g' -e 's/COLLATION;/;/g' "$FIXTURES/$file"
        sed -e 's/PREFIX_/ps_/g' -e "s/SHOP_VERSION_DB/$version/g" "$FIXTURES/seed.sql"
    } | mysql_root "$db"
}

# Starts MariaDB on a free port, again on another one when a process took the
# port between its choice and the server's bind, and waits until it answers.
start_mariadb() {
    local attempt i
    for ((attempt = 1; attempt <= 5; attempt++)); do
        read -r mysql_port <<<"$(free_ports 1)"
        : >"$DIR/log/mariadb.err"
        setsid "$MARIADBD" --no-defaults --user="$(id -un)" --datadir="$DATADIR" \
            --socket="$SOCK" --port="$mysql_port" --bind-address=127.0.0.1 \
            --pid-file="$DIR/run/mariadbd.own.pid" --log-error="$DIR/log/mariadb.err" \
            --skip-name-resolve --skip-log-bin --character-set-server=utf8mb4 \
            --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0 \
            --innodb-buffer-pool-size=256M --innodb-file-per-table=0 \
            --max-connections=300 --sync-frm=0 >/dev/null 2>&1 &
        echo $! >"$DIR/run/mariadb.pid"
        for ((i = 0; i < 600; i++)); do
            [[ -S "$SOCK" ]] && mysql_root -e 'SELECT 1' >/dev/null 2>&1 && return 0
            # Just started by us, so the pid cannot have been recycled: whether
            # it is alive is all that matters (its command line may still be
            # changing while setsid execs the server, and reads empty then).
            kill -0 "$(cat "$DIR/run/mariadb.pid")" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$(cat "$DIR/run/mariadb.pid")" 2>/dev/null; then
            die "mariadbd did not answer (see $DIR/log/mariadb.err)"
        fi
        grep -q "Address already in use" "$DIR/log/mariadb.err" \
            || die "mariadbd ended at start (see $DIR/log/mariadb.err)"
        echo "test-servers: port $mysql_port was taken before mariadbd bound it; trying another" >&2
    done
    die "mariadbd found no free port in $attempt tries (see $DIR/log/mariadb.err)"
}

# The port a server says it took: the first match of a Perl pattern in its
# file (the server's log, or a file holding the port), waiting up to 30 s.
announced_port() {   # name pattern file
    local i port
    for ((i = 0; i < 300; i++)); do
        port="$(grep -oP -m1 "$2" "$3" 2>/dev/null || true)"
        [[ -n "$port" ]] && { echo "$port"; return 0; }
        ours "$(cat "$DIR/run/$1.pid")" || die "$1 ended at start (see $DIR/log)"
        sleep 0.1
    done
    die "$1 did not say which port it took (see $DIR/log)"
}

do_start() {
    command -v mariadb-install-db >/dev/null || die "mariadb-install-db missing (run scripts/setup.sh)"
    command -v php >/dev/null || die "php missing (run scripts/setup.sh)"
    [[ -x "$MARIADBD" ]] || die "$MARIADBD missing (run scripts/setup.sh)"
    "$PYTHON" -c 'import pyftpdlib' 2>/dev/null || die "python3-pyftpdlib missing (run scripts/setup.sh)"
    if [[ -f "$DIR/run/mariadb.pid" ]] && ours "$(cat "$DIR/run/mariadb.pid")"; then
        die "servers already running in $DIR (stop them first)"
    fi

    mkdir -p "$DIR/run" "$DIR/log" "$DIR/web" "$DIR/mysql"
    rm -rf "$DIR/mysql/data"
    # Whatever fails from here on, leave nothing running behind us.
    trap '[[ ${STARTED:-0} == 1 ]] || do_stop' EXIT

    local mysql_port ftp_port http_port

    # A Unix socket path may not pass 107 bytes; a deep DIR gets one in /tmp.
    SOCK="$DIR/run/mysql.sock"
    if ((${#SOCK} > 100)); then
        SOCK="$(mktemp -u /tmp/vek-mysql.XXXXXX.sock)"
        echo "$SOCK" >"$DIR/run/socket-link"
    fi

    # MariaDB's files live in memory when the system offers it: the tests
    # create and drop thousands of tables, and on disk each of those waits for
    # a flush (a shop copy takes seconds instead of a fraction of one).
    DATADIR="$DIR/mysql/data"
    if [[ -d /dev/shm && -w /dev/shm ]]; then
        DATADIR="$(mktemp -d /dev/shm/vek-mysql-data.XXXXXX)"
        echo "$DATADIR" >"$DIR/run/datadir-link"
    fi

    local db_password ftp_password ftp_password2
    db_password="$(random_secret)"
    ftp_password="$(random_secret)"
    ftp_password2="$(random_secret)"
    (umask 077; echo "$ftp_password" >"$DIR/run/ftp.secret"; echo "$ftp_password2" >"$DIR/run/ftp2.secret")

    mariadb-install-db --no-defaults --auth-root-authentication-method=normal \
        --skip-test-db --skip-name-resolve --user="$(id -un)" \
        --datadir="$DATADIR" >"$DIR/log/mariadb-install.log" 2>&1 \
        || die "mariadb-install-db failed (see $DIR/log/mariadb-install.log)"

    rm -f "$DIR/run/ftp.port"
    (cd "$DIR" && exec setsid "$PYTHON" "$ROOT/tests/servers/servidor_ftp.py" --port 0 \
        --port-file "$DIR/run/ftp.port" \
        --root "$DIR/web" --user "$FTP_USER" --password-file "$DIR/run/ftp.secret" \
        --user2 "$FTP_USER2" --password2-file "$DIR/run/ftp2.secret" --home2 "$FTP_HOME2" \
        --log "$DIR/log/ftp.log") >"$DIR/log/ftp.out" 2>&1 &
    echo $! >"$DIR/run/ftp.pid"

    # One PHP worker per core (four at least): the shop resizes pictures with
    # several requests at once, as a real shop's web server serves them.
    local php_workers
    php_workers="$(nproc 2>/dev/null || echo 4)"
    ((php_workers >= 4)) || php_workers=4
    PHP_CLI_SERVER_WORKERS="$php_workers" setsid php -S "127.0.0.1:0" -t "$DIR/web" \
        -d "mysqli.default_socket=$SOCK" -d "pdo_mysql.default_socket=$SOCK" \
        -d opcache.enable=0 -d display_errors=stderr >"$DIR/log/php.log" 2>&1 &
    echo $! >"$DIR/run/php.pid"

    start_mariadb

    http_port="$(announced_port php 'Development Server \(http://127\.0\.0\.1:\K[0-9]+' "$DIR/log/php.log")"
    ftp_port="$(announced_port ftp "^[0-9]+$" "$DIR/run/ftp.port")"

    mysql_root <<SQL
CREATE USER '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$db_password';
CREATE USER '$DB_USER'@'localhost' IDENTIFIED BY '$db_password';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'localhost' WITH GRANT OPTION;
SQL

    load_shop "$DB_160" db_structure.sql 1.6.0.14 >"$DIR/log/load-160.log" 2>&1 &
    local l160=$!
    load_shop "$DB_161" db_structure-1.6.1.24.sql 1.6.1.24 >"$DIR/log/load-161.log" 2>&1 &
    local l161=$!
    wait "$l160" || die "loading $DB_160 failed (see $DIR/log/load-160.log)"
    wait "$l161" || die "loading $DB_161 failed (see $DIR/log/load-161.log)"

    wait_port ftp "$ftp_port" 10
    wait_port php "$http_port" 10

    (umask 077; cat >"$DIR/env.sh" <<ENV
# Written by scripts/test-servers.sh start; stop with: scripts/test-servers.sh stop '$DIR'
export VEK_MYSQL_HOST=127.0.0.1
export VEK_MYSQL_PORT=$mysql_port
export VEK_MYSQL_SOCKET='$SOCK'
export VEK_MYSQL_USER=$DB_USER
export VEK_MYSQL_PASSWORD=$db_password
export VEK_SHOP_DB_160=$DB_160
export VEK_SHOP_DB_161=$DB_161
export VEK_FTP_PORT=$ftp_port
export VEK_FTP_USER=$FTP_USER
export VEK_FTP_PASSWORD=$ftp_password
export VEK_FTP_USER2=$FTP_USER2
export VEK_FTP_PASSWORD2=$ftp_password2
export VEK_FTP_HOME2=$FTP_HOME2
export VEK_WEB_ROOT='$DIR/web'
export VEK_HTTP_PORT=$http_port
export VEK_SERVERS_DIR='$DIR'
ENV
    )
    STARTED=1
    echo "test servers up: mysql 127.0.0.1:$mysql_port, ftp :$ftp_port, http :$http_port; source $DIR/env.sh"
}

[[ $# -eq 2 ]] || usage
ACTION="$1"
mkdir -p "$2"
DIR="$(cd "$2" && pwd)"
case "$ACTION" in
    start) do_start ;;
    stop) do_stop ;;
    *) usage ;;
esac
