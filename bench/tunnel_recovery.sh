#!/usr/bin/env bash
# Tunnels that lose their server, on loopback, against OpenSSH's client:
#  - recovery: sshd killed (with its sessions), kept down, started again on the same port; seconds from sshd
#    being back to data flowing again through the engine's forward, through `ssh -N -L` restarted by a shell
#    loop with the same back-off (1 s doubling to 60 s, no jitter), and through a plain `ssh -L`; the median
#    of several outages.
#  - detection: sshd's session processes stopped (SIGSTOP); seconds until the engine counts the session as
#    dropped, against `ssh -o ServerAliveInterval=15 -o ServerAliveCountMax=3` giving up. Both use 15 s x 3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib/ssh_bench.sh
source "$root/bench/lib/ssh_bench.sh"
bin="$build/bin/recovery_bench"
outage=${TUNNEL_RECOVERY_OUTAGE:-10}
rounds=${TUNNEL_RECOVERY_ROUNDS:-5}
parts=" ${TUNNEL_RECOVERY_PARTS:-recovery detection} "
bench_open "tunnel recovery benchmarks" tunnel-recovery "$bin" "$ports_bin"
pids=()
groups=()
sshd_pid=
cleanup() {
    set +e
    [[ -n "$sshd_pid" ]] && signal_tree CONT "$sshd_pid"
    for g in "${groups[@]}"; do kill -- "-$g" 2>/dev/null; done
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    sshd_stop "$sshd_pid"
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

mapfile -t ports < <("$ports_bin" freeports 6)
ssh_port=${ports[0]} ours=${ports[1]} loop=${ports[2]} plain=${ports[3]} ours_d=${ports[4]} ssh_d=${ports[5]}

sshd_setup "$tmp/sshd" "$ssh_port" "$user" "AllowTcpForwarding yes" "MaxStartups 200"
start_sshd() { sshd_start "$tmp/sshd"; }
kill_sshd() { sshd_stop "$sshd_pid"; }
start_sshd

# The destination: an echo server (socat, one process per connection).
echo_port=$("$ports_bin" freeports 1)
socat "TCP-LISTEN:$echo_port,bind=127.0.0.1,reuseaddr,fork" EXEC:cat >/dev/null 2>&1 &
pids+=($!)
wait_listen "$echo_port"

write_askpass "$tmp/askpass"
ssh_args() { # local_port [options...]
    local port=$1
    shift
    echo -F /dev/null -N -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
        -o PubkeyAuthentication=no -o PreferredAuthentications=password -o ExitOnForwardFailure=yes "$@" \
        -p "$ssh_port" -L "127.0.0.1:$port:127.0.0.1:$echo_port" "$user@127.0.0.1"
}
export SSH_ASKPASS="$tmp/askpass" SSH_ASKPASS_REQUIRE=force

# The engine's forward, controlled by a pipe; its events go to a file.
n=0
start_ours() { # local_port outfile
    n=$((n + 1))
    mkfifo "$tmp/ctl$n"
    "$bin" serve "$ssh_port" "$echo_port" "$1" <"$tmp/ctl$n" >"$2" &
    pids+=($!)
    eval "exec {fd_$n}>\"$tmp/ctl$n\""
    local i
    for ((i = 0; i < 400; i++)); do grep -q '^ready' "$2" 2>/dev/null && return 0; sleep 0.05; done
    echo "the engine's forward did not start" >&2
    return 1
}

secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }

if [[ $parts == *" recovery "* ]]; then
    start_ours "$ours" "$tmp/ours.events"
    # autossh-style supervision: the same back-off without jitter, reset after a run that lasted.
    # shellcheck disable=SC2016 # the loop's own variables expand in its shell
    setsid bash -c '
        delay=1
        while :; do
            started=$SECONDS
            ssh '"$(ssh_args "$loop")"' </dev/null >/dev/null 2>>'"$tmp/loop.log"'
            (( SECONDS - started > 5 )) && delay=1
            sleep "$delay"
            delay=$(( delay * 2 > 60 ? 60 : delay * 2 ))
        done' &
    groups+=($!)
    # shellcheck disable=SC2046 # ssh_args prints words
    setsid ssh $(ssh_args "$plain") </dev/null >/dev/null 2>>"$tmp/plain.log" &
    pids+=($!)
    wait_listen "$loop"
    wait_listen "$plain"
    for p in "$ours" "$loop" "$plain"; do "$bin" flow "$p" 10 >/dev/null; done

    # Several outages: the engine's jittered attempts fall differently each time; the medians are compared.
    ours_all=() loop_all=() t_plain=
    for ((round = 0; round < rounds; round++)); do
        kill_sshd
        sleep "$outage"
        start_sshd
        "$bin" flow "$ours" 90 >"$tmp/ours.flow" &
        f1=$!
        "$bin" flow "$loop" 90 >"$tmp/loop.flow" &
        f2=$!
        if [[ -z $t_plain ]]; then
            "$bin" flow "$plain" 30 >"$tmp/plain.flow" &
            f3=$!
            wait "$f3"
            t_plain=$(cat "$tmp/plain.flow")
        fi
        wait "$f1" "$f2"
        ours_all+=("$(cat "$tmp/ours.flow")")
        loop_all+=("$(cat "$tmp/loop.flow")")
        sleep 6  # a run that lasted: the loop starts its back-off from 1 s again, as the engine does
    done
    t_ours=$(median "${ours_all[@]}") t_loop=$(median "${loop_all[@]}")
    [[ $t_plain == never ]] && t_plain="never (30 s)"
    echo "tunnel_recovery_after_${outage}s_outage (median of $rounds: tarnwick ${ours_all[*]} s, loop ${loop_all[*]} s): tarnwick $t_ours s, ssh -L restart loop $t_loop s, ssh -L $t_plain, ratio $(ratio "$t_loop" "$t_ours")"
fi

if [[ $parts == *" detection "* ]]; then
    start_ours "$ours_d" "$tmp/ours_d.events"
    # shellcheck disable=SC2046 # ssh_args prints words
    setsid ssh $(ssh_args "$ssh_d" -o ServerAliveInterval=15 -o ServerAliveCountMax=3) </dev/null >/dev/null 2>>"$tmp/alive.log" &
    ssh_pid=$!
    pids+=("$ssh_pid")
    wait_listen "$ssh_d"
    "$bin" flow "$ours_d" 10 >/dev/null
    "$bin" flow "$ssh_d" 10 >/dev/null
    sleep 1
    t0=$(now)
    signal_tree STOP "$sshd_pid"
    t_ours='' t_ssh=''
    for ((i = 0; i < 1500; i++)); do
        if [[ -z $t_ours ]] && grep -q '^dropped' "$tmp/ours_d.events"; then
            t_ours=$(secs "$(awk '/^dropped/ { print $2; exit }' "$tmp/ours_d.events")" "$t0")
        fi
        if [[ -z $t_ssh ]] && ! kill -0 "$ssh_pid" 2>/dev/null; then t_ssh=$(secs "$(now)" "$t0"); fi
        [[ -n $t_ours && -n $t_ssh ]] && break
        sleep 0.1
    done
    signal_tree CONT "$sshd_pid"
    echo "tunnel_detection_silent_server: tarnwick ${t_ours:-never} s, ssh ServerAlive 15x3 ${t_ssh:-never} s, ratio $(ratio "${t_ssh:-0}" "${t_ours:-0}")"
fi
