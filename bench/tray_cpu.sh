#!/usr/bin/env bash
# The program hidden in the tray for a while (60 s unless given), under Xvfb with a tray host,
# beside a minimal Qt program that only redraws a tray icon every 500 ms, both in the same run:
# prints each one's CPU use as a share of one core and their ratio. Target: at most 1.0.
# Needs the xvfb and trayer packages (scripts/test installs them) and a build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
trayer --edge top --align right --widthtype request --height 32 --transparent false >/dev/null 2>&1 &

# Corvane from a folder of its own, with settings that start it hidden in the tray.
mkdir -p "$work/app" "$work/config" "$work/run" && chmod 700 "$work/run"
cp build/corvane "$work/app/"
printf '[Tallowmere]\nMiniMe=1\n' >"$work/config/Ostrevin.ini"
sleep 1 # the tray host takes its selection

XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
  /usr/bin/time -f '%U %S %e' -o "$work/corvane.time" timeout -s TERM "$seconds" "$work/app/corvane" &
XDG_RUNTIME_DIR="$work/run" \
  /usr/bin/time -f '%U %S %e' -o "$work/minimal.time" timeout -s TERM "$seconds" build/bench/minimal_tray &
wait %3 %4 || true

share() { tail -n 1 "$1" | awk '{ printf "%.5f", ($1 + $2) / $3 }'; }
corvane=$(share "$work/corvane.time")
minimal=$(share "$work/minimal.time")
printf 'tray programs over %s s, side by side, CPU time as a share of one core\n' "$seconds"
printf '%-52s %10s\n' "corvane hidden in the tray" "$corvane"
printf '%-52s %10s\n' "minimal Qt program redrawing a tray icon every 500 ms" "$minimal"
awk -v a="$corvane" -v b="$minimal" 'BEGIN { printf "%-52s %10.2f\n", "ratio corvane / minimal  (target <= 1.0)", a / b }'
