#!/usr/bin/env bash
# Tunnel benchmarks: the engine's forward against `ssh -L`, same sshd, same kind of destination, loopback.
#  - throughput: iperf3 up and down, 1 and 16 streams, through the engine, through `ssh -L -c CIPHER` with the
#    cipher the engine settles on with this sshd, and through `ssh -L` with its default cipher (each forward
#    has an iperf3 server of its own). Beside each rate, the forwarder's CPU per GB: the user + system time
#    of the forwarding process (`tunnel_bench serve`, or `ssh`) during the run over the bytes iperf3 received.
#  - echo: 200 connections each sending 1 MiB and reading it back, every byte checked; same cipher.
#  - latency: median connect, 64-byte echo, close over 1000 connections; same cipher.
#  - busy: 8 connections each downloading 256 MiB and, 1.5 s later, 16 more each downloading 64 MiB
#    through the same forward: seconds until all 24 are done; same cipher. The engine relays the later ones
#    through an extra session; the engine kept to one session is shown beside.
#  - memory: growth of the engine's resident memory per idle tunnel against the proportional set size of
#    one `ssh -L` per tunnel.
# Every figure but memory is measured TUNNEL_BENCH_REPEAT times (default 3), the sides taking turns; a line
# gives the medians, the range of the runs and the ratio of the medians (above 1: the engine does better).
# A run that fails is printed with its reason and the others go on.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$root/build"}
bin="$build/bin/tunnel_bench"
user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
export TARNWICK_TEST_SSH_USER=$user
seconds=${TUNNEL_BENCH_SECONDS:-4}
repeat=${TUNNEL_BENCH_REPEAT:-3}
idle_tunnels=${TUNNEL_BENCH_IDLE:-50}
parts=" ${TUNNEL_BENCH_PARTS:-throughput echo latency busy memory} "

# shellcheck source=bench/lib/sshd.sh
source "$root/bench/lib/sshd.sh"
need_test_user "tunnel benchmarks" || exit 0
[[ -x "$bin" ]] || { echo "tunnel benchmarks: missing $bin (build first)"; exit 1; }
for tool in iperf3 jq ss ssh /usr/sbin/sshd; do
    command -v "$tool" >/dev/null || { echo "tunnel benchmarks: missing $tool (scripts/install-deps.sh)"; exit 1; }
done

tmp=$(mktemp -d /tmp/tunnel-bench.XXXXXX)
pids=()
sshd_main=
declare -A iperf_pid=()
cleanup() {
    for p in "${pids[@]}" "${iperf_pid[@]}"; do kill "$p" 2>/dev/null; done
    sshd_stop "$sshd_main"
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

mapfile -t ports < <("$bin" freeports $((16 + idle_tunnels)))
((${#ports[@]} == 16 + idle_tunnels)) || { echo "tunnel benchmarks: no free local ports"; exit 1; }
ssh_port=${ports[0]} probe_port=${ports[1]}
declare -A iperf_dest=([ours]=${ports[2]} [default]=${ports[3]} [same]=${ports[4]})
declare -A iperf_fwd=([ours]=${ports[5]} [default]=${ports[6]} [same]=${ports[7]})
declare -A echo_fwd=([ours]=${ports[8]} [same]=${ports[9]})
declare -A source_fwd=([ours]=${ports[10]} [one]=${ports[11]} [same]=${ports[12]})
declare -A fwd_pid=()        # side -> pid of the process forwarding its iperf3 traffic
declare -A echo_fwd_pid=()

sshd_lines=("AllowTcpForwarding yes" "MaxStartups 200" "MaxSessions 1000")
# INFO: the log-ins of the extra sessions can be counted.
sshd_setup "$tmp/sshd" "$ssh_port" "$user" "LogLevel INFO" "${sshd_lines[@]}" || exit 1
sshd_start "$tmp/sshd" || { echo "tunnel benchmarks: the test sshd did not start"; exit 1; }
sshd_main=$sshd_pid

# A process that runs until its control pipe closes; its output goes to a file. Sets started_pid.
n=0
start_controlled() { # outfile command...
    local out=$1
    shift
    n=$((n + 1))
    mkfifo "$tmp/ctl$n"
    "$@" <"$tmp/ctl$n" >"$out" &
    started_pid=$!
    pids+=("$started_pid")
    eval "exec {fd_$n}>\"$tmp/ctl$n\""
}
wait_line() { # file pid
    local i
    for ((i = 0; i < 1200; i++)); do
        [[ -s "$1" ]] && return 0
        kill -0 "$2" 2>/dev/null || { echo "process $2 ended without output" >&2; return 1; }
        sleep 0.05
    done
    echo "no output in $1" >&2
    return 1
}

start_controlled "$tmp/echo.port" "$bin" echo
wait_line "$tmp/echo.port" "$started_pid" || { echo "tunnel benchmarks: the echo server did not start"; exit 1; }
echo_port=$(head -1 "$tmp/echo.port")

write_askpass "$tmp/askpass"
ssh_opts=(-F /dev/null -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR
    -o PubkeyAuthentication=no -o PreferredAuthentications=password -o ExitOnForwardFailure=yes)
export SSH_ASKPASS="$tmp/askpass" SSH_ASKPASS_REQUIRE=force
ssh_forward() { # sshd_port local_port dest_port [ssh options...]: runs `ssh -N -L` in the background, prints its pid
    local port=$1 from=$2 to=$3
    shift 3
    setsid ssh "${ssh_opts[@]}" "$@" -N -p "$port" -L "127.0.0.1:$from:127.0.0.1:$to" "$user@127.0.0.1" \
        </dev/null >/dev/null 2>>"$tmp/ssh.log" &
    echo $!
}

# The ciphers both sides settle on with this sshd, read from the key exchange log of a second sshd with the
# same configuration: the engine connects and logs in once, `ssh` runs `true` once.
sshd_setup "$tmp/probe" "$probe_port" "$user" "LogLevel DEBUG1" "${sshd_lines[@]}" || exit 1
kex_cipher() { # skip_lines: the cipher of the first key exchange logged after that many lines
    tail -n +$(($1 + 1)) "$tmp/probe/sshd.log" 2>/dev/null |
        awk '/kex: client->server cipher:/ { for (i = 1; i < NF; i++) if ($i == "cipher:") { print $(i + 1); exit } }'
}
cipher=
default_cipher=
if sshd_start "$tmp/probe"; then
    probe_pid=$sshd_pid
    timeout 30 "$bin" serve "$probe_port" "$echo_port" 0 1 </dev/null >"$tmp/probe.out" 2>&1 ||
        echo "tunnel benchmarks: the engine did not connect to the probe sshd: $(tail -n 3 "$tmp/probe.out")"
    cipher=$(kex_cipher 0)
    lines=$(wc -l <"$tmp/probe/sshd.log")
    timeout 30 ssh "${ssh_opts[@]}" -p "$probe_port" "$user@127.0.0.1" true </dev/null >/dev/null 2>>"$tmp/ssh.log" ||
        echo "tunnel benchmarks: ssh did not log in to the probe sshd: $(tail -n 3 "$tmp/ssh.log")"
    default_cipher=$(kex_cipher "$lines")
    sshd_stop "$probe_pid"
fi
if [[ -z $cipher ]]; then
    cipher=aes128-gcm@openssh.com
    echo "tunnel benchmarks: the engine's cipher was not found in the probe's log; assuming $cipher"
fi
default_label="ssh -L (default cipher ${default_cipher:-unknown})"
same_label="ssh -L -c $cipher"

# One iperf3 server per forward, so no run finds a server still busy with the run before.
start_iperf() { # side
    iperf3 -s -B 127.0.0.1 -p "${iperf_dest[$1]}" >>"$tmp/iperf-server-$1.log" 2>&1 &
    iperf_pid[$1]=$!
    wait_listen "${iperf_dest[$1]}" 20 "${iperf_pid[$1]}"
}
restart_iperf() { # side
    kill "${iperf_pid[$1]}" 2>/dev/null
    wait "${iperf_pid[$1]}" 2>/dev/null
    start_iperf "$1"
}

forward_ready() { # what port pid
    wait_listen "$2" 20 "$3" || { echo "tunnel benchmarks: the $1 forward did not open port $2 (see below)"; return 1; }
}
serve_forward() { # what dest_port local_port: the engine's forward in a process of its own; sets started_pid
    start_controlled "$tmp/serve-$3" "$bin" serve "$ssh_port" "$2" "$3"
    wait_line "$tmp/serve-$3" "$started_pid" && forward_ready "$1" "$3" "$started_pid"
}

if [[ $parts == *" throughput "* ]]; then
    for side in ours default same; do start_iperf "$side" || echo "tunnel benchmarks: iperf3 server for $side did not start"; done
    serve_forward "engine's iperf3" "${iperf_dest[ours]}" "${iperf_fwd[ours]}"
    fwd_pid[ours]=$started_pid
    fwd_pid[default]=$(ssh_forward "$ssh_port" "${iperf_fwd[default]}" "${iperf_dest[default]}")
    fwd_pid[same]=$(ssh_forward "$ssh_port" "${iperf_fwd[same]}" "${iperf_dest[same]}" -c "$cipher")
    pids+=("${fwd_pid[default]}" "${fwd_pid[same]}")
    forward_ready "ssh -L iperf3" "${iperf_fwd[default]}" "${fwd_pid[default]}"
    forward_ready "ssh -L -c $cipher iperf3" "${iperf_fwd[same]}" "${fwd_pid[same]}"
fi
if [[ $parts == *" echo "* || $parts == *" latency "* ]]; then
    serve_forward "engine's echo" "$echo_port" "${echo_fwd[ours]}"
    echo_fwd_pid[ours]=$started_pid
    echo_fwd_pid[same]=$(ssh_forward "$ssh_port" "${echo_fwd[same]}" "$echo_port" -c "$cipher")
    pids+=("${echo_fwd_pid[same]}")
    forward_ready "ssh -L -c $cipher echo" "${echo_fwd[same]}" "${echo_fwd_pid[same]}"
fi
if [[ $parts == *" busy "* ]]; then
    start_controlled "$tmp/source.port" "$bin" source
    if wait_line "$tmp/source.port" "$started_pid"; then
        source_port=$(head -1 "$tmp/source.port")
        serve_forward "engine's download" "$source_port" "${source_fwd[ours]}"
        start_controlled "$tmp/serve-one" env TUNNEL_BENCH_MAX_SESSIONS=1 "$bin" serve "$ssh_port" "$source_port" "${source_fwd[one]}"
        wait_line "$tmp/serve-one" "$started_pid" && forward_ready "engine's download, one session" "${source_fwd[one]}" "$started_pid"
        p=$(ssh_forward "$ssh_port" "${source_fwd[same]}" "$source_port" -c "$cipher")
        pids+=("$p")
        forward_ready "ssh -L -c $cipher download" "${source_fwd[same]}" "$p"
    else
        echo "tunnel benchmarks: the download server did not start"
    fi
fi
if [[ -s $tmp/ssh.log ]]; then
    echo "tunnel benchmarks: ssh said:"
    sed 's/^/  /' "$tmp/ssh.log"
    : >"$tmp/ssh.log"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else printf "n/a" }'; }
# "MEDIAN MIN MAX" of the arguments (nothing without arguments).
stats() {
    (($#)) || return 0
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}
# A side's part of a line: "LABEL MEDIAN UNIT (RUNS runs MIN-MAX[; EXTRA])", or "LABEL failed".
describe() { # label unit format extra values...
    local label=$1 unit=$2 format=$3 extra=$4 median lo hi note
    shift 4
    if (($# == 0)); then
        printf '%s failed in all %s runs' "$label" "$repeat"
        return
    fi
    read -r median lo hi <<<"$(stats "$@")"
    note="$# runs"
    (($# < repeat)) && note="$# of $repeat runs"
    # shellcheck disable=SC2059
    printf "%s $format %s (%s $format-$format%s)" "$label" "$median" "$unit" "$note" "$lo" "$hi" "${extra:+; $extra}"
}
median_of() { stats "$@" | awk '{ print $1 }'; }
hz=$(getconf CLK_TCK)
cpu_ticks() { # pid: user + system clock ticks of the process (all its threads); fails once it has ended
    local s f
    s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    s=${s##*) }
    read -ra f <<<"$s"
    [[ ${f[0]} != [ZX] ]] || return 1
    echo $((f[11] + f[12]))
}

# One iperf3 run through a forward. Prints "MB/s ms_CPU_per_GB"; on failure prints the reason, returns 1.
# The bytes are the receiver's: what the forwarder delivered, not what still sat in a socket buffer. No
# interval is omitted, so the bytes and the CPU time cover the same span.
iperf_once() { # side streams flag
    local side=$1 streams=$2 flag=$3 out=$tmp/iperf.json rc t0 t1 reason
    t0=$(cpu_ticks "${fwd_pid[$side]}") || { echo "the forwarding process has ended"; return 1; }
    # shellcheck disable=SC2086
    timeout -k 5 $((seconds + 40)) iperf3 -c 127.0.0.1 -p "${iperf_fwd[$side]}" -t "$seconds" -P "$streams" \
        $flag -J --connect-timeout 5000 >"$out" 2>"$tmp/iperf.err"
    rc=$?
    t1=$(cpu_ticks "${fwd_pid[$side]}") || t1=
    if ((rc != 0)); then
        reason=$(jq -r '.error // empty' "$out" 2>/dev/null)
        [[ -n $reason ]] || reason=$(tail -n 2 "$tmp/iperf.err" | tr '\n' ' ')
        ((rc == 124)) && reason="no result within $((seconds + 40)) s${reason:+: $reason}"
        echo "iperf3 exited with $rc: ${reason:-no message}"
        return 1
    fi
    jq -r --arg ticks "$((${t1:-0} - t0))" --arg hz "$hz" --arg alive "${t1:+1}" '
        (.end.sum_received.bytes // 0) as $bytes
        | (.end.sum_received.bits_per_second // 0) as $bps
        | if .error then "iperf3: \(.error)"
          elif $bps <= 0 or $bytes <= 0 then "no traffic counted"
          else "\($bps / 8e6) \(if $alive == "1" then ($ticks | tonumber) / ($hz | tonumber) * 1000 / ($bytes / 1e9) else -1 end)"
          end' "$out" 2>/dev/null || echo "unreadable iperf3 output"
}

cpu_text() { # side: the median CPU per GB of its runs
    local m
    # shellcheck disable=SC2086
    m=$(median_of ${cpu[$1]})
    [[ -n $m ]] && printf 'CPU %.0f ms/GB' "$m"
}
if [[ $parts == *" throughput "* ]]; then
    for streams in 1 16; do
        for dir in up down; do
            name="tunnel_throughput_${streams}stream_${dir}"
            flag=
            [[ $dir == down ]] && flag=-R
            declare -A mbs=([ours]="" [default]="" [same]="") cpu=([ours]="" [default]="" [same]="")
            for ((run = 1; run <= repeat; run++)); do
                order=(ours default same)
                ((run % 2 == 0)) && order=(same default ours)
                for side in "${order[@]}"; do
                    for attempt in 1 2; do
                        result=$(iperf_once "$side" "$streams" "$flag")
                        if [[ $result =~ ^[0-9.]+\ -?[0-9.e+-]+$ ]]; then
                            read -r rate ms <<<"$result"
                            mbs[$side]+=" $rate"
                            [[ $ms == -1 ]] || cpu[$side]+=" $ms"
                            break
                        fi
                        echo "$name ($side, run $run, attempt $attempt) failed: $result"
                        restart_iperf "$side" || echo "$name: iperf3 server for $side did not start again"
                    done
                done
            done
            # shellcheck disable=SC2086
            {
                ours_text=$(describe tarnwick MB/s %.0f "$(cpu_text ours)" ${mbs[ours]})
                echo "$name: $ours_text, $(describe "$same_label" MB/s %.0f "$(cpu_text same)" ${mbs[same]}), ratio $(ratio "$(median_of ${mbs[ours]})" "$(median_of ${mbs[same]})")"
                echo "${name}_default_cipher: $ours_text, $(describe "$default_label" MB/s %.0f "$(cpu_text default)" ${mbs[default]}), ratio $(ratio "$(median_of ${mbs[ours]})" "$(median_of ${mbs[default]})")"
            }
        done
    done
fi

# A tunnel_bench client run through a side's echo forward: prints its figure, or the reason it failed.
client_once() { # mode side args...
    local mode=$1 side=$2 out
    shift 2
    if out=$(timeout -k 5 300 "$bin" "$mode" "${echo_fwd[$side]}" "$@" 2>&1) && [[ $out =~ ^[0-9.]+$ ]]; then
        echo "$out"
        return 0
    fi
    echo "${out:-no result within 300 s}" | tr '\n' ' '
    return 1
}
client_figure() { # name mode unit format args...: one line, times (lower is better) compared
    local name=$1 mode=$2 unit=$3 format=$4 run side out
    shift 4
    local -A got=([ours]="" [same]="")
    for ((run = 1; run <= repeat; run++)); do
        for side in ours same; do
            ((run % 2 == 0)) && side=$([[ $side == ours ]] && echo same || echo ours)
            if out=$(client_once "$mode" "$side" "$@"); then
                got[$side]+=" $out"
            else
                echo "$name ($side, run $run) failed: $out"
            fi
        done
    done
    # shellcheck disable=SC2086
    echo "$name: $(describe tarnwick "$unit" "$format" "" ${got[ours]}), $(describe "$same_label" "$unit" "$format" "" ${got[same]})${extra_text:-}, ratio $(ratio "$(median_of ${got[same]})" "$(median_of ${got[ours]})")"
}

if [[ $parts == *" echo "* ]]; then
    extra_text=", every byte intact" client_figure tunnel_echo_200x1MiB concurrent s %.3f 200 1048576
fi
if [[ $parts == *" latency "* ]]; then
    client_figure tunnel_connect_echo_close_median latency us %.1f 1000
fi

# Prints the seconds from the first 8 connections to the end of all 24, or the reason it failed.
busy_once() { # side
    local side=$1 first out rc t0
    t0=$(date +%s.%N)
    timeout -k 5 300 "$bin" download "${source_fwd[$side]}" 8 268435456 >"$tmp/busy-first.out" 2>&1 &
    first=$!
    sleep 1.5
    if out=$(timeout -k 5 300 "$bin" download "${source_fwd[$side]}" 16 67108864 2>&1) && [[ $out =~ ^[0-9.]+$ ]]; then
        rc=0
    else
        rc=1
        out=$(echo "${out:-no result within 300 s}" | tr '\n' ' ')
    fi
    if ! wait "$first"; then
        echo "the first 8 connections failed: $(tr '\n' ' ' <"$tmp/busy-first.out")"
        return 1
    fi
    ((rc == 0)) || { echo "$out"; return 1; }
    awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f\n", b - a }'
}
if [[ $parts == *" busy "* ]]; then
    name=tunnel_download_busy_8x256MiB_then_16x64MiB
    declare -A got=([ours]="" [one]="" [same]="") logins=([ours]="" [one]="")
    accepted() { grep -c "Accepted password" "$tmp/sshd/sshd.log"; }
    for ((run = 1; run <= repeat; run++)); do
        order=(ours one same)
        ((run % 2 == 0)) && order=(same one ours)
        for side in "${order[@]}"; do
            before=$(accepted)
            if out=$(busy_once "$side"); then
                got[$side]+=" $out"
            else
                echo "$name ($side, run $run) failed: $out"
            fi
            [[ $side == same ]] || logins[$side]+=" $(($(accepted) - before))"
            sleep 6 # the extra sessions of the run before close when idle
        done
    done
    # shellcheck disable=SC2086
    echo "$name: $(describe tarnwick s %.3f "extra log-ins per run:${logins[ours]}" ${got[ours]}), $(describe "tarnwick one session" s %.3f "extra log-ins per run:${logins[one]}" ${got[one]}), $(describe "$same_label" s %.3f "" ${got[same]}), ratio $(ratio "$(median_of ${got[same]})" "$(median_of ${got[ours]})")"
fi

if [[ $parts == *" memory "* ]]; then
    # Idle tunnels: growth of the engine's resident memory per tunnel against the proportional set size
    # of one `ssh -L` process per tunnel.
    ours=
    start_controlled "$tmp/idle" "$bin" serve "$ssh_port" "$echo_port" 0 "$idle_tunnels"
    if wait_line "$tmp/idle" "$started_pid"; then
        read -r _ before after <"$tmp/idle"
        ours=$(awk -v a="$after" -v b="$before" -v n="$idle_tunnels" 'BEGIN { printf "%.3f", (a - b) / n / 1024 }')
    else
        echo "tunnel_memory_per_idle_tunnel (tarnwick) failed: $idle_tunnels tunnels did not start"
    fi
    eval "exec {fd_$n}>&-"
    ssh_pids=()
    for ((i = 0; i < idle_tunnels; i++)); do
        p=$(ssh_forward "$ssh_port" "${ports[$((16 + i))]}" "$echo_port")
        ssh_pids+=("$p")
        pids+=("$p")
    done
    started=0
    for ((i = 0; i < idle_tunnels; i++)); do
        wait_listen "${ports[$((16 + i))]}" 10 "${ssh_pids[$i]}" 2>/dev/null && started=$((started + 1))
    done
    pss=0
    for p in "${ssh_pids[@]}"; do
        kib=$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null)
        pss=$((pss + ${kib:-0}))
    done
    theirs=
    if ((started == idle_tunnels)); then
        theirs=$(awk -v s="$pss" -v n="$idle_tunnels" 'BEGIN { printf "%.3f", s / n / 1024 }')
    else
        echo "tunnel_memory_per_idle_tunnel (ssh -L) failed: $started of $idle_tunnels forwards started: $(tail -n 2 "$tmp/ssh.log" | tr '\n' ' ')"
    fi
    echo "tunnel_memory_per_idle_tunnel: tarnwick ${ours:-n/a} MiB, ssh -L ${theirs:-n/a} MiB, ratio $(ratio "${theirs:-0}" "${ours:-0}")"
fi
