#!/usr/bin/env bash
# Runs a command as a JACK client of a private PipeWire server, the way a
# desktop user's JACK programs run on PipeWire (pipewire-jack):
#
#   pipewire-session.sh RATE QUANTUM COMMAND [ARGS...]
#
# A private D-Bus session, PipeWire with a dummy clock and one null duplex
# device named "system" at RATE Hz, WirePlumber to give it its ports, then
# COMMAND under pw-jack. Everything lives in a temporary folder and ends with
# the command; the command's exit status is the script's.
set -uo pipefail

rate="$1" quantum="$2"
shift 2
for tool in pipewire wireplumber pw-jack dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh"; exit 1; }
done

work="$(mktemp -d /tmp/tv-pipewire-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/home"

# PipeWire's own minimal set-up, with its devices replaced by ours.
template=/usr/share/pipewire/minimal.conf
{
  sed -n '1,/^context.objects = \[/p' "$template" | sed '$d' \
    | sed -e "s/#default.clock.rate .*/default.clock.rate = $rate/" \
          -e "s/#default.clock.quantum .*/default.clock.quantum = $quantum/" \
          -e "s/#default.clock.min-quantum .*/default.clock.min-quantum = $quantum/"
  cat <<CONF
context.objects = [
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
    { factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = "system"
            node.description = "system"
            media.class      = "Audio/Duplex"
            audio.position   = [ FL FR ]
            audio.rate       = $rate
        } }
]
CONF
} > "$work/pipewire.conf"

export XDG_RUNTIME_DIR="$work/run" PIPEWIRE_RUNTIME_DIR="$work/run" HOME="$work/home"
export TV_PIPEWIRE_SESSION=1 TV_PIPEWIRE_RATE="$rate"

session() {
  pipewire -c "$work/pipewire.conf" > "$work/pipewire.log" 2>&1 &
  local pw=$!
  sleep 0.5
  wireplumber > "$work/wireplumber.log" 2>&1 &
  local wp=$!
  local ready=no
  for _ in $(seq 100); do
    if pw-jack jack_lsp 2>/dev/null | grep -q '^system:capture_FL$'; then ready=yes; break; fi
    sleep 0.1
  done
  local status=1
  if [ "$ready" = yes ]; then
    pw-jack "$@"
    status=$?
  else
    echo "PipeWire did not come up:"; tail -5 "$work/pipewire.log" "$work/wireplumber.log"
  fi
  kill "$wp" "$pw" 2>/dev/null
  wait "$wp" "$pw" 2>/dev/null
  return $status
}
export -f session
export work
dbus-run-session -- bash -c 'session "$@"' _ "$@" 2> >(grep -v "Failed to set fd limit" >&2)
