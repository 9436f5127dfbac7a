#!/usr/bin/env bash
# Port scanner benchmarks: the scanner's logic (no window, "Show only open ports") over all 65535 ports of
# 127.0.0.1 with five listening ports, one probe at a time and with 64 and 256 parallel probes, against
# `nmap -sT -p-` in the same run (ratio = nmap time / ours; above 1 means the scanner is faster); then a
# range scan of 127.0.0.1-20 over the known ports (reported only). Each figure is the median of RUNS runs.
# nmap is installed here when missing, for this benchmark only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$root/build"}
bin="$build/bin/tools_bench"
runs=${TOOLS_BENCH_RUNS:-3}
[[ -x "$bin" ]] || { echo "missing $bin (build first)"; exit 1; }

if ! command -v nmap >/dev/null && [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends nmap >/dev/null 2>&1 ||
        { apt-get update -qq && apt-get install -y -qq --no-install-recommends nmap >/dev/null 2>&1; } || true
fi
command -v nmap >/dev/null || { echo "tools benchmarks skipped: nmap missing and cannot be installed"; exit 0; }

tmp=$(mktemp -d /tmp/tools-bench.XXXXXX)
pid=
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

mkfifo "$tmp/ctl"
"$bin" listen 5 <"$tmp/ctl" >"$tmp/ports" &
pid=$!
exec {ctl}>"$tmp/ctl"
for ((i = 0; i < 200; i++)); do [[ -s "$tmp/ports" ]] && break; sleep 0.05; done
read -r -a ports <"$tmp/ports"
((${#ports[@]} == 5)) || { echo "listeners did not start"; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

ours() { # parallel -> "seconds open"
    local times=() open=0 out
    for ((r = 0; r < runs; r++)); do
        out=$("$bin" scan 127.0.0.1 1 65535 "$1")
        times+=("${out% *}")
        open=${out#* }
    done
    echo "$(printf '%s\n' "${times[@]}" | median) $open"
}

nmap_time() {
    local times=() start end
    for ((r = 0; r < runs; r++)); do
        start=$(date +%s.%N)
        nmap -sT -p- -n -Pn --open -oG "$tmp/nmap.txt" 127.0.0.1 >/dev/null
        end=$(date +%s.%N)
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    done
    printf '%s\n' "${times[@]}" | median
}

theirs=$(nmap_time)
nmap_open=$(grep -o '[0-9]*/open' "$tmp/nmap.txt" | wc -l)
for parallel in 1 64 256; do
    read -r secs open < <(ours "$parallel")
    name=sequential
    ((parallel > 1)) && name="${parallel}_parallel"
    echo "portscan_65535_ports_${name}: tarnwick $secs s ($open open), nmap -sT -p- $theirs s ($nmap_open open), ratio $(ratio "$theirs" "$secs")"
done

for parallel in 1 64; do
    times=()
    for ((r = 0; r < runs; r++)); do
        out=$("$bin" known 127.0.0.1-20 "$parallel")
        times+=("${out% *}")
    done
    name=sequential
    ((parallel > 1)) && name="${parallel}_parallel"
    echo "portscan_range_127.0.0.1-20_known_ports_${name}: tarnwick $(printf '%s\n' "${times[@]}" | median) s (${out#* } open, report only)"
done
