#!/usr/bin/env bash
# TarnwickServer: put and get of 10,000 tunnels with 50,000 logins over 127.0.0.1, against a plain bulk
# insert of the same rows into the same kind of file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$root/build"}
"$build_dir/bin/server_bench" "$build_dir/bin/TarnwickServer"
