#!/usr/bin/env bash
# The Firebird server that the archive's server tests talk to, on 127.0.0.1:3050.
#   firebird-server.sh start   starts it (creating the archive user first) and
#                              prints the command that stops it again.
set -euo pipefail

port_answers() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

case "${1:-}" in
  start)
    if port_answers; then
      # Someone else's server: leave it running.
      echo "true"
      exit 0
    fi
    # The user is created while no server holds the security database.
    security=/var/lib/firebird/3.0/system/security3.fdb
    isql-fb -q -user SYSDBA "$security" >/dev/null 2>&1 <<'SQL' || true
CREATE OR ALTER USER quillmar PASSWORD 'bruvonek';
GRANT CREATE DATABASE TO USER quillmar;
COMMIT;
SQL
    /usr/sbin/firebird >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
      port_answers && break
      sleep 0.1
    done
    if ! port_answers; then
      kill "$pid" 2>/dev/null || true
      echo "firebird-server.sh: the server did not answer on port 3050" >&2
      echo "true"
      exit 1
    fi
    # The server takes a while over a polite stop, or does not finish it:
    # after three seconds it is killed.
    echo "kill $pid 2>/dev/null; for i in \$(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; kill -9 $pid 2>/dev/null; true"
    ;;
  *)
    echo "usage: $0 start" >&2
    exit 2
    ;;
esac
