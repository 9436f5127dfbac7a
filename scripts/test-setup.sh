#!/usr/bin/env bash
# Machine set-up the integration tests rely on (run as root by ./test and ./bench).
set -euo pipefail

# The account the test sshd lets in with a password (tests/support/SshdServer). Its password is made on
# this machine the first time and kept in a root-only file that the fixtures read; it is never part of
# the repository. The system's own sshd refuses the account (a drop-in below); only the tests' sshd,
# which has a configuration of its own, lets it in.
test_user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
secret_dir=/etc/tarnwick-test
password_file=$secret_dir/ssh-password
deny_dropin=/etc/ssh/sshd_config.d/tarnwick-test-deny.conf

if [[ $(id -u) -ne 0 ]]; then
    echo "test-setup: not root; the SSH integration tests will be skipped unless user '$test_user' exists" >&2
    exit 0
fi

if ! id "$test_user" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/bash "$test_user"
fi

install -d -m 0700 -o root -g root "$secret_dir"
if [[ ! -s "$password_file" ]]; then
    (umask 077 && head -c 24 /dev/urandom | base64 | tr -d '/+=\n' >"$password_file")
fi
chown root:root "$password_file"
chmod 0600 "$password_file"
# Set every time, so the account always matches the file the tests read.
printf '%s:%s\n' "$test_user" "$(cat "$password_file")" | chpasswd

# The system's sshd (when one runs here) never lets the test account in.
install -d -m 0755 /etc/ssh/sshd_config.d
printf '# Written by Tarnwick'"'"'s test set-up: the test account is for the tests'"'"' own sshd only.\nDenyUsers %s\n' \
    "$test_user" >"$deny_dropin"
chmod 0644 "$deny_dropin"

# sshd's privilege separation folder.
mkdir -p /run/sshd
chmod 0755 /run/sshd
