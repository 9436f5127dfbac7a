#!/usr/bin/env bash
# Machine set-up the integration tests rely on (run as root by ./test and ./bench).
set -euo pipefail
# Nothing yet beyond the packages.
exit 0
