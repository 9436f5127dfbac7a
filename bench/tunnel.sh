#!/usr/bin/env bash
# Tunnel benchmarks: one forward of the engine against `ssh -L`, same sshd, same destination, loopback.
# Prints one line per figure with both figures and the ratio (above 1 means the engine does better).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$root/build"}
bin="$build/bin/tunnel_bench"
user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
export TARNWICK_TEST_SSH_USER=$user
seconds=${TUNNEL_BENCH_SECONDS:-4}
idle_tunnels=${TUNNEL_BENCH_IDLE:-50}
parts=" ${TUNNEL_BENCH_PARTS:-throughput echo latency memory} "

if [[ $(id -u) -ne 0 ]] || ! id "$user" >/dev/null 2>&1; then
    echo "tunnel benchmarks skipped: need root and user '$user' (scripts/test-setup.sh)"
    exit 0
fi
if [[ -z "${TARNWICK_TEST_SSH_PASSWORD:-}" ]]; then
    TARNWICK_TEST_SSH_PASSWORD=$(cat /etc/tarnwick-test/ssh-password 2>/dev/null || true)
    [[ -n "$TARNWICK_TEST_SSH_PASSWORD" ]] || { echo "tunnel benchmarks skipped: no test password (scripts/test-setup.sh)"; exit 0; }
fi
export TARNWICK_TEST_SSH_PASSWORD
[[ -x "$bin" ]] || { echo "missing $bin (build first)"; exit 1; }

tmp=$(mktemp -d /tmp/tunnel-bench.XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

mapfile -t ports < <("$bin" freeports $((8 + idle_tunnels)))
ssh_port=${ports[0]} iperf_port=${ports[1]}
ours_iperf=${ports[2]} ssh_iperf=${ports[3]} ours_echo=${ports[4]} ssh_echo=${ports[5]}

wait_listen() { # port [seconds]
    local i
    for ((i = 0; i < ${2:-20} * 20; i++)); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.05
    done
    echo "port $1 did not open" >&2
    return 1
}

# sshd with its own host key.
ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key"
mkdir -p /run/sshd
cat >"$tmp/sshd_config" <<CFG
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $tmp/host_key
PidFile $tmp/sshd.pid
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
AllowUsers $user
AllowTcpForwarding yes
StrictModes no
AuthorizedKeysFile none
MaxStartups 200
MaxSessions 1000
LogLevel ERROR
CFG
/usr/sbin/sshd -D -e -f "$tmp/sshd_config" 2>"$tmp/sshd.log" &
pids+=($!)
wait_listen "$ssh_port"

iperf3 -s -B 127.0.0.1 -p "$iperf_port" >/dev/null 2>&1 &
pids+=($!)
wait_listen "$iperf_port"

# A process that runs until its control pipe closes; its output goes to a file.
n=0
start_controlled() { # outfile command...
    local out=$1
    shift
    n=$((n + 1))
    mkfifo "$tmp/ctl$n"
    "$@" <"$tmp/ctl$n" >"$out" &
    pids+=($!)
    eval "exec {fd_$n}>\"$tmp/ctl$n\""
}
wait_line() { # file
    local i
    for ((i = 0; i < 1200; i++)); do
        [[ -s "$1" ]] && return 0
        sleep 0.05
    done
    echo "no output in $1" >&2
    return 1
}

start_controlled "$tmp/echo.port" "$bin" echo
wait_line "$tmp/echo.port"
echo_port=$(head -1 "$tmp/echo.port")

printf '#!/bin/sh\nprintf "%%s\\n" "$TARNWICK_TEST_SSH_PASSWORD"\n' >"$tmp/askpass"
chmod 0700 "$tmp/askpass"
ssh_forward() { # local_port dest_port: runs `ssh -N -L` in the background, prints its pid
    SSH_ASKPASS="$tmp/askpass" SSH_ASKPASS_REQUIRE=force setsid ssh -F /dev/null -N \
        -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
        -o PubkeyAuthentication=no -o PreferredAuthentications=password -o ExitOnForwardFailure=yes \
        -p "$ssh_port" -L "127.0.0.1:$1:127.0.0.1:$2" "$user@127.0.0.1" </dev/null >/dev/null 2>>"$tmp/ssh.log" &
    echo $!
}

start_controlled "$tmp/ours_iperf" "$bin" serve "$ssh_port" "$iperf_port" "$ours_iperf"
start_controlled "$tmp/ours_echo" "$bin" serve "$ssh_port" "$echo_port" "$ours_echo"
wait_line "$tmp/ours_iperf"
wait_line "$tmp/ours_echo"
pids+=("$(ssh_forward "$ssh_iperf" "$iperf_port")")
pids+=("$(ssh_forward "$ssh_echo" "$echo_port")")
wait_listen "$ours_iperf"
wait_listen "$ssh_iperf"
wait_listen "$ours_echo"
wait_listen "$ssh_echo"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

iperf_mbs() { # port streams [-R]
    iperf3 -c 127.0.0.1 -p "$1" -t "$seconds" -O 1 -P "$2" ${3:-} -f m 2>&1 |
        awk '/receiver/ { for (i = 1; i <= NF; i++) if ($i == "Mbits/sec") v = $(i - 1) } END { printf "%.0f", v / 8 }'
}

[[ $parts == *" throughput "* ]] && for streams in 1 16; do
    for dir in up down; do
        flag=
        [[ $dir == down ]] && flag=-R
        ours=$(iperf_mbs "$ours_iperf" "$streams" $flag)
        theirs=$(iperf_mbs "$ssh_iperf" "$streams" $flag)
        echo "tunnel_throughput_${streams}stream_${dir}: tarnwick $ours MB/s, ssh -L $theirs MB/s, ratio $(ratio "$ours" "$theirs")"
    done
done

if [[ $parts == *" echo "* ]]; then
ours=$("$bin" concurrent "$ours_echo" 200 1048576)
theirs=$("$bin" concurrent "$ssh_echo" 200 1048576)
echo "tunnel_echo_200x1MiB: tarnwick $ours s, ssh -L $theirs s, every byte intact, ratio $(ratio "$theirs" "$ours")"
fi

if [[ $parts == *" latency "* ]]; then
ours=$("$bin" latency "$ours_echo" 1000)
theirs=$("$bin" latency "$ssh_echo" 1000)
echo "tunnel_connect_echo_close_median: tarnwick $ours us, ssh -L $theirs us, ratio $(ratio "$theirs" "$ours")"
fi
[[ $parts == *" memory "* ]] || exit 0

# Idle tunnels: growth of the engine's resident memory per tunnel against the proportional set size
# of one `ssh -L` process per tunnel.
start_controlled "$tmp/idle" "$bin" serve "$ssh_port" "$echo_port" 0 "$idle_tunnels"
wait_line "$tmp/idle"
read -r _ before after <"$tmp/idle"
eval "exec {fd_$n}>&-"
ours=$(awk -v a="$after" -v b="$before" -v n="$idle_tunnels" 'BEGIN { printf "%.3f", (a - b) / n / 1024 }')
ssh_pids=()
for ((i = 0; i < idle_tunnels; i++)); do
    p=$(ssh_forward "${ports[$((8 + i))]}" "$echo_port" 2>/dev/null || true)
    ssh_pids+=("$p")
    pids+=("$p")
done
for ((i = 0; i < idle_tunnels; i++)); do wait_listen "${ports[$((8 + i))]}" 10; done
pss=0
for p in "${ssh_pids[@]}"; do
    kib=$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
    pss=$((pss + ${kib:-0}))
done
theirs=$(awk -v s="$pss" -v n="$idle_tunnels" 'BEGIN { printf "%.3f", s / n / 1024 }')
echo "tunnel_memory_per_idle_tunnel: tarnwick $ours MiB, ssh -L $theirs MiB, ratio $(ratio "$theirs" "$ours")"
