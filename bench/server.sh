#!/usr/bin/env bash
# TarnwickServer: put and get of 10,000 tunnels with 50,000 logins over 127.0.0.1, against a plain bulk
# insert of the same rows into the same kind of file; EchoString requests per second (1 and 16 clients,
# kept-alive and not, plain and TLS) against nginx serving a 3-byte file with the same certificate and TLS
# versions, driven by the same client program; and honest clients' latency while slowloris and idle sockets
# from 127.0.0.2-127.0.0.9 are held open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$root/build"}
bin="$build_dir/bin"
seconds=${SERVER_BENCH_SECONDS:-3}

"$bin/server_bench" "$bin/TarnwickServer"

# nginx is the anchor only: installed here, not by install-deps.sh.
if ! command -v nginx >/dev/null 2>&1 && [[ ! -x /usr/sbin/nginx ]]; then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends nginx-light >/dev/null 2>&1 ||
        { "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends nginx-light >/dev/null; }
    # Installing must not leave a web server running on this machine.
    "${sudo_cmd[@]}" systemctl disable --now nginx >/dev/null 2>&1 || true
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d)
server_pid=""
nginx_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    [[ -n "$nginx_pid" ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

start_server() {  # $1 = TLS 0|1; sets port and server_pid
    local home="$work/server$1"
    mkdir -p "$home/data"
    cp "$work/tarnwick.abs" "$home/data/tarnwick.abs"
    port=$(free_port)
    printf '[DATABASEPATH]\nPATH=%s\n[SERVER]\nDSPORT=%s\nBINDADDRESS=127.0.0.1\nTLS=%s\nTLSCERT=%s\nTLSKEY=%s\n' \
        "$home/data/tarnwick.abs" "$port" "$1" "$work/cert.pem" "$work/key.pem" >"$home/TarnwickServer.ini"
    TARNWICKSERVER_HOME="$home" TARNWICK_SYSLOG_FILE="$home/syslog.txt" "$bin/TarnwickServer" >/dev/null 2>&1 &
    server_pid=$!
    for _ in $(seq 200); do
        grep -q "waiting for requests" "$home/TarnwickServer.log" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "server bench: TarnwickServer did not start" >&2
    exit 1
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""; }

start_nginx() {  # $1 = TLS 0|1; sets nginx_port and nginx_pid
    nginx_port=$(free_port)
    mkdir -p "$work/nginx$1/html" "$work/nginx$1/logs"
    printf 'abc' >"$work/nginx$1/html/EchoString"
    local listen="listen 127.0.0.1:$nginx_port"
    local tls=""
    if [[ $1 == 1 ]]; then
        listen="$listen ssl"
        tls="ssl_certificate $work/cert.pem; ssl_certificate_key $work/key.pem; ssl_protocols TLSv1.2 TLSv1.3; ssl_session_cache off; ssl_session_tickets off;"
    fi
    cat >"$work/nginx$1/nginx.conf" <<CONF
user root;
worker_processes auto;
pid $work/nginx$1/nginx.pid;
error_log $work/nginx$1/logs/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    keepalive_requests 1000000;
    server {
        $listen;
        $tls
        root $work/nginx$1/html;
        location / { default_type text/plain; }
    }
}
CONF
    "$nginx_bin" -p "$work/nginx$1" -c "$work/nginx$1/nginx.conf" -g 'daemon off;' &
    nginx_pid=$!
    for _ in $(seq 200); do
        (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && return 0
        sleep 0.05
    done
    echo "server bench: nginx did not start" >&2
    exit 1
}
stop_nginx() { kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true; nginx_pid=""; }

# The server's database and its certificate (made by the server itself on a TLS start).
"$bin/server_bench" --bulk-insert "$work/tarnwick.abs" >/dev/null
auth=$(printf 'bench:bench-pass' | base64)
printf 'POST /TServerMethodsTarnwick/EchoString HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic %s\r\nContent-Length: 3\r\n\r\nabc' "$auth" >"$work/echo.req"
printf 'GET /EchoString HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >"$work/static.req"

for tls in 0 1; do
    start_server "$tls"
    start_nginx "$tls"
    mode=$([[ $tls == 1 ]] && echo tls || echo plain)
    for keep in 1 0; do
        ka=$([[ $keep == 1 ]] && echo keepalive || echo close)
        for clients in 1 16; do
            read -r ours our_errors < <("$bin/server_load_bench" rate 127.0.0.1 "$port" "$tls" "$keep" "$clients" "$seconds" "$work/echo.req")
            read -r theirs their_errors < <("$bin/server_load_bench" rate 127.0.0.1 "$nginx_port" "$tls" "$keep" "$clients" "$seconds" "$work/static.req")
            ratio=$(python3 -c "print(f'{$ours / max($theirs, 0.001):.2f}')")
            echo "server_echo_${mode}_${ka}_${clients}_clients: tarnwick $ours req/s ($our_errors errors), nginx $theirs req/s ($their_errors errors), ratio $ratio (target >= 0.5; before: 12 req/s)"
        done
    done
    stop_nginx
    if [[ $tls == 0 ]]; then
        read -r p50 p99 max count errors open < <("$bin/server_load_bench" attack "$port" 0 16 "$((seconds * 3))" 512 512 "$work/echo.req")
        echo "server_under_attack_p99: tarnwick p99 $p99 ms, p50 $p50 ms, max $max ms over $count requests ($errors errors) from 16 honest clients while $open of 512 slowloris + 512 idle sockets were open (target p99 < 200 ms; before: minutes)"
    fi
    stop_server
done
