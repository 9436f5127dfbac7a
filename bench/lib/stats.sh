# shellcheck shell=bash
# Figures of several rounds (sourced by bench/*.sh; not a benchmark group itself).
#
#   median VALUE...     the middle value (of an even count, the lower of the two middle ones)
#   spread VALUE...     "MIN-MAX", as the values are written
#   ratio A B           A / B with two decimals; 0 when B is not above 0
#   now                 the seconds since the epoch, with nanoseconds

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
now() { date +%s.%N; }
