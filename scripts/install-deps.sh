#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
    libsqlcipher-dev sqlcipher sqlite3
    libssh-dev libldns-dev libcpp-httplib-dev libssl-dev libmicrohttpd-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qtkeychain-qt6-dev qt6-translations-l10n
    openssh-server dnsmasq iperf3 socat xvfb xauth iputils-ping imagemagick
    wakeonlan iputils-arping net-tools
    jq iproute2
    dbus-daemon gnome-keyring
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
