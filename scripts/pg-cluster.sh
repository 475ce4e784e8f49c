#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the test suites.
#
#   scripts/pg-cluster.sh start DIR   creates a cluster in DIR (which must be absent or empty),
#                                     starts it and prints its libpq connection string
#   scripts/pg-cluster.sh stop DIR    stops the cluster in DIR and removes DIR
#
# The server listens only on a Unix socket in DIR (no TCP port is opened) and lets its own
# superuser `postgres` in without a password (initdb -A trust): nothing outside this machine can
# reach it. PostgreSQL refuses to run as root, so under root the cluster belongs to the
# `postgres` system user (made as a system user when the package has not made it). Durability is
# switched off: the data is thrown away at the end.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action="$1"
dir="$2"
case "$dir" in
  /*) ;;
  *) dir="$PWD/$dir" ;;
esac

# The server programs: on the PATH, else Debian's versioned folder (the newest there).
bindir=""
if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
  bindir="$(dirname "$(command -v pg_ctl)")"
else
  for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
      bindir="$candidate"
      break
    fi
  done
fi
if [ -z "$bindir" ]; then
  echo "$0: PostgreSQL's server programs (initdb, pg_ctl) are not installed;" \
    "scripts/install-deps.sh installs them" >&2
  exit 1
fi

owner=""
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  if ! id "$owner" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner"
  fi
fi
as_owner() {
  if [ -n "$owner" ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

socket_port=5432
case "$action" in
  start)
    # A Unix socket's path is limited to 107 bytes.
    if [ $((${#dir} + 20)) -gt 107 ]; then
      echo "$0: $dir is too long a path for a Unix socket; choose a shorter folder" >&2
      exit 1
    fi
    if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
      echo "$0: $dir is not empty" >&2
      exit 1
    fi
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ -z "$owner" ] || chown "$owner:" "$dir"
    if ! as_owner "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
      --no-sync >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      exit 1
    fi
    cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
port = $socket_port
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
      cat "$dir/server.log" >&2 || true
      exit 1
    fi
    # The socket's folder must be reachable by whoever runs the tests (root, or the same user).
    echo "host=$dir port=$socket_port user=postgres dbname=postgres"
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null || true
    fi
    # Only a folder this script made (its initdb log is there) is removed.
    if [ -f "$dir/initdb.log" ]; then
      rm -rf "$dir"
    fi
    ;;
  *) usage ;;
esac
