#!/usr/bin/env bash
# Start All of 100 tunnels on loopback, against OpenSSH's client: seconds from Start All (the engine's
# controller, as the toolbar button runs it) until all 100 local ports listen, against 100 `ssh -N -L`
# started at once until their 100 ports listen. One sshd on 127.0.0.1 serves both; password logins.
# Several alternating rounds, median with min-max.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib/ssh_bench.sh
source "$root/bench/lib/ssh_bench.sh"
bin="$build/bin/startall_bench"
count=${TUNNEL_STARTALL_COUNT:-100}
rounds=${TUNNEL_STARTALL_ROUNDS:-3}
label="tunnel_start_all_${count} (median of $rounds, min-max)"
bench_open "$label" tunnel-startall "$bin" "$ports_bin"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# How many of the given ports listen.
listening() {
    ss -Hltn 2>/dev/null | awk -v list="$*" 'BEGIN { n = split(list, p, " "); for (i = 1; i <= n; i++) want[p[i]] = 1 }
        { sub(/.*:/, "", $4); if ($4 in want && !seen[$4]++) c++ } END { print c + 0 }'
}

mapfile -t ports < <("$ports_bin" freeports $((2 * count + 2)))
ssh_port=${ports[0]} echo_port=${ports[1]}
ours_ports=("${ports[@]:2:count}")
ssh_ports=("${ports[@]:2+count:count}")

if ! sshd_setup "$tmp/sshd" "$ssh_port" "$user" "AllowTcpForwarding yes" "MaxStartups 400" ||
    ! sshd_start "$tmp/sshd"; then
    echo "$label: FAILED, sshd did not start"
    exit 0
fi
pids+=("$sshd_pid")
socat "TCP-LISTEN:$echo_port,bind=127.0.0.1,reuseaddr,fork" EXEC:cat >/dev/null 2>&1 &
pids+=($!)

write_askpass "$tmp/askpass"
export SSH_ASKPASS="$tmp/askpass" SSH_ASKPASS_REQUIRE=force

# 100 `ssh -N -L` at once; prints "SECONDS LISTENING".
run_ssh() {
    local t0 p up=0 group=() i
    t0=$(now)
    for p in "${ssh_ports[@]}"; do
        setsid ssh -F /dev/null -N -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
            -o PubkeyAuthentication=no -o PreferredAuthentications=password -o ExitOnForwardFailure=yes \
            -p "$ssh_port" -L "127.0.0.1:$p:127.0.0.1:$echo_port" "$user@127.0.0.1" </dev/null >/dev/null 2>>"$tmp/ssh.log" &
        group+=($!)
    done
    for ((i = 0; i < 6000; i++)); do
        up=$(listening "${ssh_ports[@]}")
        ((up >= count)) && break
        sleep 0.01
    done
    awk -v a="$(now)" -v b="$t0" -v up="$up" 'BEGIN { printf "%.3f %d\n", a - b, up }'
    kill "${group[@]}" 2>/dev/null
    wait "${group[@]}" 2>/dev/null
}

ours=() theirs=() failures=()
for ((round = 0; round < rounds; round++)); do
    rm -rf "$tmp/keys" && mkdir -m 0700 "$tmp/keys"
    out=$("$bin" "$ssh_port" "$echo_port" "$tmp/keys" "${ours_ports[@]}" 2>>"$tmp/ours.log")
    read -r _ t _ up _ errors <<<"$out"
    if [[ $out == started* && $up -eq $count ]]; then
        ours+=("$t")
    else
        failures+=("tarnwick: ${out:-no output}, ${errors:-?} errors ($(tail -n 1 "$tmp/ours.log" 2>/dev/null))")
    fi
    read -r t up < <(run_ssh)
    if [[ $up -eq $count ]]; then
        theirs+=("$t")
    else
        failures+=("ssh -N -L: $up of $count listening after $t s ($(tail -n 1 "$tmp/ssh.log" 2>/dev/null))")
    fi
done

for f in "${failures[@]}"; do echo "$label: $f"; done
if ((${#ours[@]} == 0 || ${#theirs[@]} == 0)); then
    echo "$label: FAILED, no figure (tarnwick ${#ours[@]} runs, ssh -N -L ${#theirs[@]} runs)"
    exit 0
fi
t_ours=$(median "${ours[@]}") t_ssh=$(median "${theirs[@]}")
echo "$label: tarnwick Start All $t_ours s [$(spread "${ours[@]}")], $count x ssh -N -L in parallel $t_ssh s [$(spread "${theirs[@]}")], ratio $(ratio "$t_ssh" "$t_ours")"
