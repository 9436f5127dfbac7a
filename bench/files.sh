#!/usr/bin/env bash
# File manager benchmarks: a remote listing of a folder of 100,000 files through our SFTP session against
# OpenSSH's `sftp -b` running `ls -l` on the same folder of the same sshd (both connect, log in and list),
# and a local listing of the same folder against `ls -l` into /dev/null. Then the transfers: one large
# file (FILES_BENCH_BIG_MIB, default 1024) down and up against `sftp` get/put, at the same cipher, at each
# side's default cipher, and through a relay adding 20 ms of round trip; a folder of FILES_BENCH_SMALL
# (default 10000) files of 4 KiB down and up against `sftp -r`; local copies against `cp` (report only);
# and the peak memory of our process during the large transfers. Then Search: a local search with
# sub-folders of a tree of FILES_BENCH_SEARCH_LOCAL (default 200,000) entries against `find -iname`, and a
# remote search and a remote Properties count of a tree of FILES_BENCH_SEARCH_REMOTE (default 20,000)
# entries against `sftp -b` running `ls -l` on each of its folders. One line per figure; a ratio above 1
# means ours does better. FILES_BENCH_PARTS (default "listing,transfer,search") picks the parts to run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$root/build"}
bin="$build/bin/files_bench"
freeports="$build/bin/tunnel_bench"
user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
count=${FILES_BENCH_COUNT:-100000}

# shellcheck source=bench/lib/sshd.sh
source "$root/bench/lib/sshd.sh"
need_test_user "files benchmarks" || exit 0
relay="$build/bin/delay_relay"
[[ -x "$bin" && -x "$freeports" && -x "$relay" ]] || { echo "missing $bin or $relay (build first)"; exit 1; }

home=$(getent passwd "$user" | cut -d: -f6)
tmp=$(mktemp -d /tmp/files-bench.XXXXXX)
folder=$(mktemp -d "$home/files-bench.XXXXXX")
pids=()
sshd_main=
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    sshd_stop "$sshd_main"
    wait 2>/dev/null || true
    rm -rf "$tmp" "$folder"
}
trap cleanup EXIT

parts=${FILES_BENCH_PARTS:-listing,transfer,search}
part() { [[ ",$parts," == *",$1,"* ]]; }
if part listing; then
    (cd "$folder" && seq -f 'file-%06g.dat' 1 "$count" | xargs touch)
    chown -R "$user:" "$folder"
fi

ssh_port=$("$freeports" freeports 1)
sshd_setup "$tmp/sshd" "$ssh_port" "$user" "Subsystem sftp internal-sftp"
sshd_start "$tmp/sshd"
sshd_main=$sshd_pid

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
note="shared 2-core machine, other builds running"

search_part() {
    local entries=${FILES_BENCH_SEARCH_LOCAL:-200000} pattern='*42*' tree="$tmp/search-tree" files dirs o t s e
    # Folders of 499 files each: folders + files = entries.
    dirs=$((entries / 500)); files=499
    mkdir -p "$tree"
    for ((d = 1; d <= dirs; d++)); do
        mkdir "$tree/dir-$d"
        (cd "$tree/dir-$d" && seq -f "f$d-%g.log" 1 "$files" | xargs touch)
    done
    "$bin" search "$tree" "$pattern" >"$tmp/search"   # warm the caches for both
    "$bin" search "$tree" "$pattern" >"$tmp/search"
    o=$(value ours_seconds "$tmp/search")
    s=$(date +%s.%N); find "$tree" -iname "$pattern" >/dev/null; e=$(date +%s.%N)
    t=$(awk -v a="$s" -v b="$e" 'BEGIN { printf "%.3f", b - a }')
    echo "files_search_local_$((dirs * (files + 1))): tarnwick $o s ($(value ours_hits "$tmp/search") rows in the results model), find -iname $t s, ratio $(ratio "$t" "$o") (target >= 0.8; $note)"
    rm -rf "$tree"

    entries=${FILES_BENCH_SEARCH_REMOTE:-20000}
    dirs=$((entries / 200)); files=199
    local rtree="$folder/search"
    mkdir -p "$rtree"
    printf 'ls -l "%s"\n' "$rtree" >"$tmp/search-batch"
    for ((d = 1; d <= dirs; d++)); do
        mkdir "$rtree/dir-$d"
        (cd "$rtree/dir-$d" && seq -f "f$d-%g.log" 1 "$files" | xargs touch)
        printf 'ls -l "%s"\n' "$rtree/dir-$d" >>"$tmp/search-batch"
    done
    chown "$user:" "$folder"
    chown -R "$user:" "$rtree"
    "$bin" sftp "$ssh_port" "$user" default "$tmp/search-batch" >"$tmp/theirs"
    t=$(value sftp_seconds "$tmp/theirs")
    "$bin" remote_search "$ssh_port" "$user" "$rtree" "$pattern" >"$tmp/ours"
    o=$(value ours_seconds "$tmp/ours")
    echo "files_search_remote_$((dirs * (files + 1))): tarnwick $o s (connect, log in, list, search: $(value ours_hits "$tmp/ours") rows), sftp -b ls -l of each folder $t s, ratio $(ratio "$t" "$o") (target >= 1.0; $note)"
    "$bin" remote_count "$ssh_port" "$user" "$rtree" "$pattern" >"$tmp/ours"
    o=$(value ours_seconds "$tmp/ours")
    echo "files_properties_remote_$((dirs * (files + 1))): tarnwick $o s (connect, log in, list, count: $(value ours_hits "$tmp/ours") items), sftp -b ls -l of each folder $t s, ratio $(ratio "$t" "$o") (target >= 1.0; $note)"
    rm -rf "$rtree"
}
if part search; then
    search_part
fi
if part listing; then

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

fi

# Transfers ------------------------------------------------------------------------------------------
part transfer || exit 0
big_mib=${FILES_BENCH_BIG_MIB:-1024}
small=${FILES_BENCH_SMALL:-10000}
same_cipher=aes128-gcm@openssh.com
mkdir -p "$tmp/src/many" "$tmp/dl" "$tmp/cp" "$folder/src" "$folder/up"
head -c "$((big_mib * 1024 * 1024))" /dev/urandom >"$tmp/src/big.bin"
(cd "$tmp/src/many" && seq -f 'f%05g.dat' 1 "$small" | while read -r f; do head -c 4096 /dev/urandom >"$f"; done)
cp "$tmp/src/big.bin" "$folder/src/big.bin"
cp -r "$tmp/src/many" "$folder/src/many"
chown -R "$user:" "$folder"

relay_port=$("$freeports" freeports 1)
"$relay" "$relay_port" "$ssh_port" 10 &
pids+=($!)
wait_listen "$relay_port" 10 "${pids[-1]}"

mbs() { awk -v mib="$1" -v s="$2" 'BEGIN { printf "%.0f", (s > 0 ? mib * 1.048576 / s : 0) }'; }
same() { if [[ -d $1 ]]; then diff -rq "$1" "$2" >/dev/null; else cmp -s "$1" "$2"; fi; }
# ours PORT CIPHER down|up file|folder LOCAL REMOTE NAME -> seconds (and memory into $tmp/ours)
ours() { "$bin" transfer "$1" "$user" "$2" "$3" "$4" "$5" "$6" "$7" "${FILES_BENCH_LANES:-2}" >"$tmp/ours" && value ours_seconds "$tmp/ours"; }
theirs() {
    printf '%s\n' "$3" >"$tmp/batch"
    "$bin" sftp "$1" "$user" "$2" "$tmp/batch" >"$tmp/theirs" && value sftp_seconds "$tmp/theirs"
}
clean_remote_up() { rm -rf "${folder:?}/up/"*; }

big_case() { # LABEL PORT CIPHER
    local label=$1 port=$2 cipher=$3 o t
    rm -rf "$tmp/dl/"*
    o=$(ours "$port" "$cipher" down file "$tmp/dl" "$folder/src" big.bin)
    same "$tmp/src/big.bin" "$tmp/dl/big.bin" || echo "files bench: our download differs" >&2
    local down_mem_idle down_mem_peak
    down_mem_idle=$(value ours_idle_mib "$tmp/ours"); down_mem_peak=$(value ours_peak_mib "$tmp/ours")
    rm -rf "$tmp/dl/"*
    t=$(theirs "$port" "$cipher" "get \"$folder/src/big.bin\" \"$tmp/dl/big.bin\"")
    local sftp_mem; sftp_mem=$(value sftp_peak_mib "$tmp/theirs")
    rm -rf "$tmp/dl/"*
    echo "files_download_${big_mib}MiB_$label: tarnwick $o s ($(mbs "$big_mib" "$o") MB/s), sftp $t s ($(mbs "$big_mib" "$t") MB/s), ratio $(ratio "$t" "$o") ($note)"
    clean_remote_up
    o=$(ours "$port" "$cipher" up file "$tmp/src" "$folder/up" big.bin)
    same "$tmp/src/big.bin" "$folder/up/big.bin" || echo "files bench: our upload differs" >&2
    local up_mem_idle up_mem_peak
    up_mem_idle=$(value ours_idle_mib "$tmp/ours"); up_mem_peak=$(value ours_peak_mib "$tmp/ours")
    clean_remote_up
    t=$(theirs "$port" "$cipher" "put \"$tmp/src/big.bin\" \"$folder/up/big.bin\"")
    clean_remote_up
    echo "files_upload_${big_mib}MiB_$label: tarnwick $o s ($(mbs "$big_mib" "$o") MB/s), sftp $t s ($(mbs "$big_mib" "$t") MB/s), ratio $(ratio "$t" "$o") ($note)"
    if [[ $label == same_cipher_loopback ]]; then
        echo "files_transfer_memory_${big_mib}MiB: tarnwick peak $(awk -v a="$down_mem_peak" -v b="$down_mem_idle" 'BEGIN { printf "%.1f", a - b }') MiB above idle ($down_mem_idle MiB) downloading, $(awk -v a="$up_mem_peak" -v b="$up_mem_idle" 'BEGIN { printf "%.1f", a - b }') MiB above idle uploading; sftp peak $sftp_mem MiB resident"
    fi
}

big_case same_cipher_loopback "$ssh_port" "$same_cipher"
big_case default_cipher_loopback "$ssh_port" default
big_case same_cipher_20ms_rtt "$relay_port" "$same_cipher"

rm -rf "$tmp/dl/"*
o=$(ours "$ssh_port" "$same_cipher" down folder "$tmp/dl" "$folder/src" many)
same "$tmp/src/many" "$tmp/dl/many" || echo "files bench: our folder download differs" >&2
rm -rf "$tmp/dl/"*
t=$(theirs "$ssh_port" "$same_cipher" "get -r \"$folder/src/many\" \"$tmp/dl/many\"")
rm -rf "$tmp/dl/"*
echo "files_download_folder_${small}x4KiB: tarnwick $o s, sftp -r $t s, ratio $(ratio "$t" "$o") ($note)"
clean_remote_up
o=$(ours "$ssh_port" "$same_cipher" up folder "$tmp/src" "$folder/up" many)
same "$tmp/src/many" "$folder/up/many" || echo "files bench: our folder upload differs" >&2
clean_remote_up
t=$(theirs "$ssh_port" "$same_cipher" "put -r \"$tmp/src/many\" \"$folder/up/many\"")
clean_remote_up
echo "files_upload_folder_${small}x4KiB: tarnwick $o s, sftp -r $t s, ratio $(ratio "$t" "$o") ($note)"

# Local copies (report only).
timed() { local s e; s=$(date +%s.%N); "$@"; e=$(date +%s.%N); awk -v a="$s" -v b="$e" 'BEGIN { printf "%.3f", b - a }'; }
rm -rf "$tmp/cp/"*
"$bin" copy "$tmp/src/big.bin" "$tmp/cp/big.bin" >"$tmp/ours"; o=$(value ours_seconds "$tmp/ours")
rm -rf "$tmp/cp/"*
t=$(timed cp "$tmp/src/big.bin" "$tmp/cp/big.bin")
rm -rf "$tmp/cp/"*
echo "files_local_copy_${big_mib}MiB: tarnwick $o s, cp $t s, ratio $(ratio "$t" "$o") (report only; $note)"
"$bin" copy "$tmp/src/many" "$tmp/cp/many" >"$tmp/ours"; o=$(value ours_seconds "$tmp/ours")
rm -rf "$tmp/cp/"*
t=$(timed cp -r "$tmp/src/many" "$tmp/cp/many")
rm -rf "$tmp/cp/"*
echo "files_local_copy_folder_${small}x4KiB: tarnwick $o s, cp -r $t s, ratio $(ratio "$t" "$o") (report only; $note)"
