# shellcheck shell=bash
# The opening of a benchmark that runs the engine against the test sshd (sourced by bench/*.sh once `root` is
# set; not a benchmark group itself). Loads lib/sshd.sh and lib/stats.sh and sets:
#   build      the build folder: BUILD_DIR, else build/
#   ports_bin  the program that lists free loopback ports (`$ports_bin freeports N`)
#   user       the test user, exported as TARNWICK_TEST_SSH_USER
# and offers
#   need_programs WHAT PROGRAM...   fails, saying "WHAT: missing PROGRAM (build first)", when a PROGRAM is
#                                   not built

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
