#!/usr/bin/env bash
# Machine set-up the integration tests rely on (run as root by ./test and ./bench).
set -euo pipefail

# The account the test sshd lets in with a password (tests/support/SshdServer).
test_user=${TARNWICK_TEST_SSH_USER:-tarnwicktest}
test_password=${TARNWICK_TEST_SSH_PASSWORD:-Kestrel-Fjord-7314}

if [[ $(id -u) -ne 0 ]]; then
    echo "test-setup: not root; the SSH integration tests will be skipped unless user '$test_user' exists" >&2
    exit 0
fi

if ! id "$test_user" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/bash "$test_user"
fi
# Set every time, so the account always matches the setting the tests read.
echo "$test_user:$test_password" | chpasswd
# sshd's privilege separation folder.
mkdir -p /run/sshd
chmod 0755 /run/sshd
