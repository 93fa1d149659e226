# Sourced by ./test: a private PostgreSQL cluster for the tests of the server engine, reached over a Unix
# socket only, started by tav_pg_start and stopped and removed by tav_pg_stop. The server's programs come
# from `pg_config --bindir` (not on PATH on Debian) and refuse to run as root: as root they run as the
# unprivileged user "postgres" that the package creates, on folders that user owns.
#
# tav_pg_start exports TAV_PG_TEST ("host=<socket folder> port=<port> user=tav"), which the test suites
# read to run a second time against the cluster (CTest label "postgres").

tav_pg_run() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

tav_pg_start() {
    local bindir
    bindir=$(pg_config --bindir 2>/dev/null)
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
        echo "PostgreSQL is not installed (package postgresql): the server engine cannot be tested" >&2
        return 1
    fi
    tav_pg_data=$(mktemp -d "${TMPDIR:-/tmp}/tavpgdata.XXXXXX")
    # Socket paths are limited to 107 bytes: a short folder of its own.
    tav_pg_sock=$(mktemp -d /tmp/tavpg.XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres "$tav_pg_data" "$tav_pg_sock"
        chmod 755 "$tav_pg_sock"
    fi
    tav_pg_port=$((40000 + RANDOM % 20000))
    if ! tav_pg_run "$bindir/initdb" -D "$tav_pg_data" --auth-local=trust --auth-host=reject -U tav -E UTF8 \
            --locale=C.UTF-8 --no-sync >"$tav_pg_sock/initdb.log" 2>&1; then
        echo "initdb of the test cluster failed:" >&2
        cat "$tav_pg_sock/initdb.log" >&2
        return 1
    fi
    # Members of the role tav_passwords sign in with a password only: the tests of the server password use them.
    tav_pg_run sed -i '1i local all +tav_passwords scram-sha-256' "$tav_pg_data/pg_hba.conf"
    # Settings for a cluster that is thrown away after the run, never for a user's server: nothing is
    # forced to disk (fsync, synchronous commit, full pages), the write-ahead log carries only what a
    # crash recovery would need (minimal, no senders) and checkpoints come seldom; the shared buffers
    # hold the databases of the suites running at once; no query is compiled to machine code (JIT),
    # which costs more than the small tables' queries it would speed up; a prepared statement keeps one
    # plan for every run rather than planning its first runs anew for their values (a test's session
    # runs most of its statements only a few times). TAV_PG_OPTIONS adds settings
    # of the caller's own (for a profile: -c shared_preload_libraries=pg_stat_statements).
    if ! tav_pg_run "$bindir/pg_ctl" -D "$tav_pg_data" -l "$tav_pg_data/server.log" -w -t 60 \
            -o "-c listen_addresses='' -c unix_socket_directories='$tav_pg_sock' -p $tav_pg_port -c fsync=off \
                -c synchronous_commit=off -c full_page_writes=off -c max_connections=300 -c shared_buffers=256MB \
                -c wal_level=minimal -c max_wal_senders=0 -c max_wal_size=4GB -c checkpoint_timeout=1h \
                -c wal_buffers=16MB -c jit=off -c plan_cache_mode=force_generic_plan ${TAV_PG_OPTIONS:-}" start >/dev/null; then
        echo "The test cluster did not start:" >&2
        cat "$tav_pg_data/server.log" >&2
        return 1
    fi
    export TAV_PG_TEST="host=$tav_pg_sock port=$tav_pg_port user=tav"
    echo "PostgreSQL test cluster on $tav_pg_sock port $tav_pg_port"
}

# CPU seconds the cluster has spent so far: its postmaster and every backend it has reaped.
tav_pg_cpu() {
    local pid ticks
    pid=$(head -n 1 "${tav_pg_data:-/nonexistent}/postmaster.pid" 2>/dev/null) || { echo 0; return; }
    ticks=$(awk '{ print $14 + $15 + $16 + $17 }' "/proc/$pid/stat" 2>/dev/null) || { echo 0; return; }
    awk -v t="${ticks:-0}" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f\n", t / hz }'
}

tav_pg_stop() {
    local bindir
    bindir=$(pg_config --bindir 2>/dev/null)
    if [ -n "${tav_pg_data:-}" ] && [ -d "$tav_pg_data" ]; then
        tav_pg_run "$bindir/pg_ctl" -D "$tav_pg_data" -m immediate -w stop >/dev/null 2>&1
        rm -rf "$tav_pg_data"
    fi
    if [ -n "${tav_pg_sock:-}" ] && [ -d "$tav_pg_sock" ]; then
        rm -rf "$tav_pg_sock"
    fi
    unset TAV_PG_TEST tav_pg_data tav_pg_sock
}
