#!/usr/bin/env bash
# Writes <dir>/nginx.conf: one nginx serving the folder <root> on loopback ports, as the demo
# (run-demo.sh), the Windows leg's smoke (windows/smoke.sh) and the tests' nginx fixture run it.
# One foreground process without workers: it stays its starter's child, is stopped by its process
# id and never changes user; all it writes stays in <dir>. With `access`, each request is logged
# to <dir>/access.log as "<path> <status> <body bytes sent>".
#   nginx-conf.sh <dir> <root> access|quiet <port>...
#   then: nginx -p <dir> -c <dir>/nginx.conf -e <dir>/error.log
set -euo pipefail
dir=$1 root=$2 log=$3
shift 3
mkdir -p "$dir/temp"
{
  echo "daemon off; master_process off; worker_processes 1;"
  echo "pid $dir/nginx.pid;"
  echo "error_log $dir/error.log notice;"
  echo "events { worker_connections 64; }"
  echo "http {"
  if [ "$log" = access ]; then
    echo "  log_format zv '\$request_uri \$status \$body_bytes_sent';"
    echo "  access_log $dir/access.log zv;"
  else
    echo "  access_log off;"
  fi
  for temp in client_body proxy fastcgi uwsgi scgi; do
    echo "  ${temp}_temp_path $dir/temp/$temp;"
  done
  echo "  default_type application/octet-stream;"
  echo "  types { text/html htm; application/zip zip; }"
  echo "  server {"
  for port in "$@"; do
    echo "    listen 127.0.0.1:$port;"
  done
  echo "    root $root;"
  echo "  }"
  echo "}"
} >"$dir/nginx.conf"
