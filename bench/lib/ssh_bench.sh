# shellcheck shell=bash
# The opening of a benchmark that runs the engine against the test sshd (sourced by bench/*.sh once `root` is
# set; not a benchmark group itself). Loads lib/sshd.sh and lib/stats.sh and sets:
#   build      the build folder: BUILD_DIR, else build/
#   ports_bin  the program that lists free loopback ports (`$ports_bin freeports N`)
#   user       the test user, exported as TARNWICK_TEST_SSH_USER
# and offers
#   need_programs WHAT PROGRAM...   fails, saying "WHAT: missing PROGRAM (build first)", when a PROGRAM is
#                                   not built
#   bench_open WHAT NAME PROGRAM... the checks every such benchmark starts with: ends the script (status 0)
#                                   without the test user, (status 1) without a PROGRAM; then sets `tmp`, a
#                                   private scratch folder /tmp/NAME.XXXXXX

# shellcheck source=bench/lib/sshd.sh disable=SC2154 # root comes from the script that sources this file
source "$root/bench/lib/sshd.sh"
# shellcheck source=bench/lib/stats.sh
source "$root/bench/lib/stats.sh"

build=${BUILD_DIR:-"$root/build"}
# shellcheck disable=SC2034 # for the script that sources this file
ports_bin="$build/bin/tunnel_bench"
user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
export TARNWICK_TEST_SSH_USER=$user

need_programs() {
    local what=$1 program
    shift
    for program in "$@"; do
        if [[ ! -x $program ]]; then
            echo "$what: missing $program (build first)"
            return 1
        fi
    done
}

bench_open() {
    local what=$1 name=$2
    shift 2
    need_test_user "$what" || exit 0
    need_programs "$what" "$@" || exit 1
    tmp=$(mktemp -d "/tmp/$name.XXXXXX") || exit 1
    chmod 0700 "$tmp"
}
