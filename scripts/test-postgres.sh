#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the backend's tests, on a Unix socket in
# a temporary folder of its own (no TCP port, nothing shared with another
# build). Every wait is bounded.
#   test-postgres.sh start STATE   initdb + start; writes STATE (folder and
#                                  connection text) for the tests, and the
#                                  same into STATE.clusters/ (one file per
#                                  cluster started)
#   test-postgres.sh stop STATE    stops every cluster STATE.clusters/ lists
#                                  (a repeated start makes several) and
#                                  removes their folders
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}

bindir=$(dirname "$(command -v initdb 2>/dev/null || ls /usr/lib/postgresql/*/bin/initdb | tail -1)")
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  dir=$(mktemp -d /tmp/landora-pg-XXXXXX)
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
  as_owner "$bindir/initdb" -D "$dir/data" -A trust -U landora -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $dir -p 5432 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  mkdir -p "$state.clusters"
  printf '%s\npostgresql://landora@/postgres?host=%s&port=5432\n' "$dir" "$dir" >"$state.clusters/${dir##*/}"
  cp "$state.clusters/${dir##*/}" "$state"
  echo "test-postgres: cluster running in $dir"
  ;;
stop)
  stopped=0
  for file in "$state" "$state.clusters"/*; do
    [ -f "$file" ] || continue
    dir=$(head -1 "$file")
    if [ -d "$dir/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
      stopped=$((stopped + 1))
    fi
    case "$dir" in /tmp/landora-pg-*) rm -rf "$dir" ;; esac
    rm -f "$file"
  done
  rmdir "$state.clusters" 2>/dev/null || true
  echo "test-postgres: $stopped cluster(s) stopped"
  ;;
*)
  echo "usage: test-postgres.sh start|stop STATE" >&2
  exit 2
  ;;
esac
