#!/usr/bin/env bash
# Start-up with a large store: seconds from starting `tarnwick StartNoLogin` to the first frame of its main
# window (the program reports it when TARNWICK_REPORT_FIRST_PAINT is set), with a store of 10,000 tunnels
# and 50,000 logins made by the store library. The anchor, in the same run: a small program that opens the
# same store with the store library alone and reads every tunnel, timed the same way (from its start); and
# the same with the store prepared, closed and opened again (two key derivations, as the start did before).
# Offscreen platform; several alternating rounds, median with min-max. The CPU seconds the program had
# used when it reported are given beside.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib/stats.sh
source "$root/bench/lib/stats.sh"
build=${BUILD_DIR:-"$root/build"}
program="$build/bin/tarnwick"
helper="$build/bin/startup_bench"
tunnels=${TUNNEL_STARTUP_TUNNELS:-10000}
logins=${TUNNEL_STARTUP_LOGINS:-50000}
rounds=${TUNNEL_STARTUP_ROUNDS:-5}
[[ -x "$program" && -x "$helper" ]] || { echo "tunnel_startup: missing $program or $helper (build first)"; exit 1; }

tmp=$(mktemp -d /tmp/tunnel-startup.XXXXXX)
pid=
cleanup() {
    [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# Everything the programs read or write stays in the run's folder; the information line's address is a
# closed port on loopback.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export TARNWICK_HOME="$tmp/store" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Drennic Software" "$TARNWICK_HOME"
chmod 0700 "$tmp" "$HOME" "$XDG_CONFIG_HOME" "$TARNWICK_HOME"
printf '[General]\nIPInformationURL=http://127.0.0.1:9\n' >"$XDG_CONFIG_HOME/Drennic Software/Tarnwick.conf"

if ! "$helper" make "$TARNWICK_HOME" "$tunnels" "$logins" 2>"$tmp/make.err"; then
    echo "tunnel_startup_first_paint: FAILED making the store: $(head -c 300 "$tmp/make.err")"
    exit 0
fi

ticks=$(getconf CLK_TCK)
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

# One start of the program; prints "SECONDS CPU_SECONDS", or "never" when no frame came in 120 s.
run_program() {
    local rt fifo line t0 paint='' cpu=''
    rt=$(mktemp -d "$tmp/run.XXXXXX")
    chmod 0700 "$rt"
    fifo="$rt/stderr"
    mkfifo "$fifo"
    t0=$(now)
    XDG_RUNTIME_DIR="$rt" TARNWICK_REPORT_FIRST_PAINT=1 "$program" StartNoLogin >/dev/null 2>"$fifo" &
    pid=$!
    exec {fd}<"$fifo"
    while IFS= read -r -t 120 line <&"$fd"; do
        if [[ $line == "first paint "* ]]; then
            paint=${line#first paint }
            # utime and stime, fields 14 and 15 of the process's stat line (after the command in brackets).
            cpu=$(awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / t }' "/proc/$pid/stat" 2>/dev/null)
            break
        fi
        echo "$line" >>"$tmp/program.err"
    done
    exec {fd}<&-
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    if [[ -z $paint ]]; then
        echo never
    else
        echo "$(secs "$paint" "$t0") ${cpu:-?}"
    fi
}

# The anchor (with "twice": the store prepared, closed and opened again); prints its seconds, or "failed".
run_store() {
    local t0 out
    t0=$(now)
    if out=$("$helper" store "$TARNWICK_HOME" "$@" 2>>"$tmp/store.err") && [[ $out == "store read "* ]]; then
        out=${out#store read }
        secs "${out%% *}" "$t0"
        echo
    else
        echo failed
    fi
}

ours=() cpus=() anchor=() twice=() failures=()
for ((round = 0; round < rounds; round++)); do
    a=$(run_store)
    if [[ $a == failed ]]; then failures+=("store alone failed: $(tail -n 1 "$tmp/store.err" 2>/dev/null)"); else anchor+=("$a"); fi
    a=$(run_store twice)
    if [[ $a == failed ]]; then failures+=("store opened twice failed: $(tail -n 1 "$tmp/store.err" 2>/dev/null)"); else twice+=("$a"); fi
    read -r t c < <(run_program)
    if [[ $t == never ]]; then
        failures+=("no first paint within 120 s: $(tail -n 2 "$tmp/program.err" 2>/dev/null | tr '\n' ' ')")
    else
        ours+=("$t")
        cpus+=("$c")
    fi
done

label="tunnel_startup_first_paint ($tunnels tunnels, $logins logins; median of $rounds, min-max)"
for f in "${failures[@]}"; do echo "$label: $f"; done
if ((${#ours[@]} == 0 || ${#anchor[@]} == 0)); then
    echo "$label: FAILED, no figure (tarnwick ${#ours[@]} runs, store alone ${#anchor[@]} runs)"
    exit 0
fi
t_ours=$(median "${ours[@]}") t_anchor=$(median "${anchor[@]}")
echo "$label: tarnwick $t_ours s [$(spread "${ours[@]}")] (CPU $(median "${cpus[@]}") s), store library alone $t_anchor s [$(spread "${anchor[@]}")], ratio $(ratio "$t_anchor" "$t_ours")"
if ((${#twice[@]} > 0)); then
    t_twice=$(median "${twice[@]}")
    echo "tunnel_startup_store_open ($tunnels tunnels, $logins logins; median of $rounds, min-max): store library, prepared and opened once $t_anchor s [$(spread "${anchor[@]}")], prepared then opened again $t_twice s [$(spread "${twice[@]}")], second open costs $(awk -v a="$t_twice" -v b="$t_anchor" 'BEGIN { printf "%.3f", a - b }') s"
fi
