# shellcheck shell=bash
# Private sshd for the benchmarks (sourced by bench/*.sh; not a benchmark group itself).
#
#   sshd_setup DIR PORT USER [LINE...]  writes DIR/host_key (a fresh ed25519 key) and DIR/sshd_config for
#                                       127.0.0.1:PORT letting USER in with a password; the LINEs come first,
#                                       so they win over the defaults below (sshd keeps a keyword's first value)
#   sshd_start DIR                      starts that sshd in the background (log appended to DIR/sshd.log) and
#                                       waits for its listener; sets sshd_pid; fails with a message
#   sshd_stop PID                       stops that sshd and every process it forked, and waits for it
#   wait_listen PORT [SECONDS] [PID]    waits until something listens on 127.0.0.1:PORT, looking at the socket
#                                       table (`ss`) and never connecting; gives up early when PID has ended
#   signal_tree SIGNAL PID              sends SIGNAL to every process below PID (not to PID)
#   need_test_user WHAT                 checks for root, the test user and its password (exported as
#                                       TARNWICK_TEST_SSH_USER and TARNWICK_TEST_SSH_PASSWORD); otherwise says
#                                       "WHAT skipped: ..." and fails
#   write_askpass FILE                  writes an SSH_ASKPASS program that answers the test password
# Each works under `set -e` as well as without it.

wait_listen() {
    local port=$1 seconds=${2:-20} pid=${3:-} i
    for ((i = 0; i < seconds * 20; i++)); do
        [[ -n $(ss -Hltn "sport = :$port" 2>/dev/null) ]] && return 0
        if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; then
            echo "port $port did not open: process $pid ended" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "port $port did not open within $seconds s" >&2
    return 1
}

signal_tree() {
    local child
    for child in $(ps -o pid= --ppid "$2"); do
        signal_tree "$1" "$child"
        kill "-$1" "$child" 2>/dev/null || true
    done
    return 0
}

# Stops PID and then every process below it, parents before children, so none forks a new one meanwhile.
_sshd_freeze_tree() {
    local child
    kill -STOP "$1" 2>/dev/null || true
    for child in $(ps -o pid= --ppid "$1"); do _sshd_freeze_tree "$child"; done
    return 0
}

sshd_setup() {
    local dir=$1 port=$2 user=$3
    shift 3
    mkdir -p "$dir" /run/sshd || return 1
    rm -f "$dir/host_key" "$dir/host_key.pub"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" || { echo "ssh-keygen failed" >&2; return 1; }
    {
        printf '%s\n' "$@"
        cat <<CFG
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile $dir/sshd.pid
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
AllowUsers $user
StrictModes no
AuthorizedKeysFile none
LogLevel ERROR
CFG
    } >"$dir/sshd_config"
}

sshd_start() {
    local dir=$1 port
    port=$(awk '$1 == "Port" { print $2; exit }' "$dir/sshd_config")
    /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>>"$dir/sshd.log" &
    sshd_pid=$!
    if ! wait_listen "$port" 20 "$sshd_pid"; then
        echo "sshd did not start; its log:" >&2
        tail -n 5 "$dir/sshd.log" >&2
        return 1
    fi
}

sshd_stop() {
    [[ -n ${1:-} ]] || return 0
    _sshd_freeze_tree "$1"
    signal_tree KILL "$1"
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

need_test_user() {
    TARNWICK_TEST_SSH_USER=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
    export TARNWICK_TEST_SSH_USER
    if [[ $(id -u) -ne 0 ]] || ! id "$TARNWICK_TEST_SSH_USER" >/dev/null 2>&1; then
        echo "$1 skipped: need root and user '$TARNWICK_TEST_SSH_USER' (scripts/test-setup.sh)"
        return 1
    fi
    if [[ -z "${TARNWICK_TEST_SSH_PASSWORD:-}" ]]; then
        TARNWICK_TEST_SSH_PASSWORD=$(cat /etc/tarnwick-test/ssh-password 2>/dev/null || true)
    fi
    if [[ -z "$TARNWICK_TEST_SSH_PASSWORD" ]]; then
        echo "$1 skipped: no test password (scripts/test-setup.sh)"
        return 1
    fi
    export TARNWICK_TEST_SSH_PASSWORD
}

write_askpass() {
    # shellcheck disable=SC2016  # the password is read when ssh runs the program
    printf '#!/bin/sh\nprintf "%%s\\n" "$TARNWICK_TEST_SSH_PASSWORD"\n' >"$1" && chmod 0700 "$1"
}
