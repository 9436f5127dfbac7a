#!/usr/bin/env bash
# File manager benchmarks: a remote listing of a folder of 100,000 files through our SFTP session against
# OpenSSH's `sftp -b` running `ls -l` on the same folder of the same sshd (both connect, log in and list),
# and a local listing of the same folder against `ls -l` into /dev/null. One line per figure; a ratio
# above 1 means ours does better.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$root/build"}
bin="$build/bin/files_bench"
freeports="$build/bin/tunnel_bench"
user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
count=${FILES_BENCH_COUNT:-100000}

if [[ $(id -u) -ne 0 ]] || ! id "$user" >/dev/null 2>&1; then
    echo "files benchmarks skipped: need root and user '$user' (scripts/test-setup.sh)"
    exit 0
fi
if [[ -z "${TARNWICK_TEST_SSH_PASSWORD:-}" ]]; then
    TARNWICK_TEST_SSH_PASSWORD=$(cat /etc/tarnwick-test/ssh-password 2>/dev/null || true)
    [[ -n "$TARNWICK_TEST_SSH_PASSWORD" ]] || { echo "files benchmarks skipped: no test password (scripts/test-setup.sh)"; exit 0; }
fi
export TARNWICK_TEST_SSH_PASSWORD
[[ -x "$bin" && -x "$freeports" ]] || { echo "missing $bin (build first)"; exit 1; }

home=$(getent passwd "$user" | cut -d: -f6)
tmp=$(mktemp -d /tmp/files-bench.XXXXXX)
folder=$(mktemp -d "$home/files-bench.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp" "$folder"
}
trap cleanup EXIT

(cd "$folder" && seq -f 'file-%06g.dat' 1 "$count" | xargs touch)
chown -R "$user:" "$folder"

ssh_port=$("$freeports" freeports 1)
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
StrictModes no
AuthorizedKeysFile none
LogLevel ERROR
Subsystem sftp internal-sftp
CFG
/usr/sbin/sshd -D -e -f "$tmp/sshd_config" 2>"$tmp/sshd.log" &
pids+=($!)
for ((i = 0; i < 400; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$ssh_port") 2>/dev/null && break
    sleep 0.05
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
note="shared 2-core machine, other builds running"

"$bin" remote "$ssh_port" "$user" "$folder" >"$tmp/remote"
ours=$(value ours_seconds "$tmp/remote")
theirs=$(value sftp_seconds "$tmp/remote")
echo "files_remote_listing_${count}: tarnwick $ours s (connect, log in, $(value ours_rows "$tmp/remote") rows in the model), sftp -b ls -l $theirs s, ratio $(ratio "$theirs" "$ours") ($note)"
echo "files_remote_listing_${count}_memory: tarnwick $(value ours_rss_mib "$tmp/remote") MiB resident after the listing ($(value ours_growth_mib "$tmp/remote") MiB for the session and rows), sftp -b peak $(value sftp_peak_rss_mib "$tmp/remote") MiB"

"$bin" local "$folder" >"$tmp/local"
ours=$(value ours_seconds "$tmp/local")
start=$(date +%s.%N)
ls -l "$folder" >/dev/null
end=$(date +%s.%N)
theirs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
echo "files_local_listing_${count}: tarnwick $ours s ($(value ours_rows "$tmp/local") rows in the model), ls -l $theirs s, ratio $(ratio "$theirs" "$ours") (report only; $note)"
