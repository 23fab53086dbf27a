#!/usr/bin/env bash
# The install step of scripts/setup.sh, run against stand-ins for dpkg-query,
# apt-get, sudo and id that record what they are asked to do. Every package
# is reported missing, so the step must install them all: as root directly,
# as a normal user through sudo, and with neither it must stop with a one-line
# reason. A machine that already has every package still runs this, so a
# broken install step fails here and not first on a user's fresh machine.
set -uo pipefail

SETUP="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A folder of stand-in commands, plus the few real tools the script uses,
# and nothing else: a sudo found on the real PATH would hide the no-sudo case.
make_bin() {
  local bin="$1" with_sudo="$2"
  mkdir -p "$bin"
  local tool
  for tool in env grep cat dirname mkdir rm; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  cat > "$bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "dpkg-query: no packages found matching $3" >&2
exit 1
STUB
  cat > "$bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} $*" >> "$LOG"
STUB
  cat > "$bin/id" <<'STUB'
#!/bin/sh
case "$1" in
  -u) echo "$FAKE_UID" ;;
  -un) echo "$FAKE_USER" ;;
  *) echo "uid=$FAKE_UID($FAKE_USER)" ;;
esac
STUB
  if [ "$with_sudo" = yes ]; then
    cat > "$bin/sudo" <<'STUB'
#!/bin/sh
# sudo drops the caller's environment; so does this stand-in.
echo "sudo $*" >> "$LOG"
exec env -u DEBIAN_FRONTEND "$@"
STUB
  fi
  chmod +x "$bin"/*
}

# Runs install_missing_packages as FAKE_UID with the given stand-ins; the
# caller's own DEBIAN_FRONTEND must not be what makes the step work.
run_install() {
  local bin="$1" uid="$2"
  LOG="$WORK/log.$uid.$(basename "$bin")"
  : > "$LOG"
  env -i PATH="$bin" LOG="$LOG" FAKE_UID="$uid" FAKE_USER=tester HOME="$WORK" \
    "$BASH" -c 'source "$1" && install_missing_packages' _ "$SETUP" \
    > "$WORK/out" 2> "$WORK/err"
  STATUS=$?
}

packages="$(env -i "$BASH" -c 'source "$1"; echo "${PACKAGES[*]}"' _ "$SETUP")"
[ -n "$packages" ] || fail "setup.sh lists no packages"

make_bin "$WORK/with-sudo" yes
make_bin "$WORK/no-sudo" no

# Root: apt-get itself, no sudo, the frontend set for both calls.
run_install "$WORK/no-sudo" 0
[ "$STATUS" -eq 0 ] || fail "as root: exit $STATUS: $(cat "$WORK/err")"
expected="apt-get DEBIAN_FRONTEND=noninteractive update -q
apt-get DEBIAN_FRONTEND=noninteractive install -y -q --no-install-recommends $packages"
[ "$(cat "$LOG")" = "$expected" ] || fail "as root, expected:
$expected
got:
$(cat "$LOG")"

# A normal user with sudo: both calls through sudo, the frontend on apt-get's
# command line (sudo drops the environment), never "sudo -E".
run_install "$WORK/with-sudo" 1000
[ "$STATUS" -eq 0 ] || fail "as a user with sudo: exit $STATUS: $(cat "$WORK/err")"
expected="sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
apt-get DEBIAN_FRONTEND=noninteractive update -q
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $packages
apt-get DEBIAN_FRONTEND=noninteractive install -y -q --no-install-recommends $packages"
[ "$(cat "$LOG")" = "$expected" ] || fail "as a user with sudo, expected:
$expected
got:
$(cat "$LOG")"

# Neither root nor sudo: nothing run, one line saying what to do, non-zero.
run_install "$WORK/no-sudo" 1000
[ "$STATUS" -ne 0 ] || fail "without root or sudo: exit status 0"
[ ! -s "$LOG" ] || fail "without root or sudo, apt-get was run: $(cat "$LOG")"
[ "$(wc -l < "$WORK/err")" -eq 1 ] || fail "without root or sudo, expected one line, got: $(cat "$WORK/err")"
grep -q "as root" "$WORK/err" && grep -q "sudo" "$WORK/err" \
  || fail "without root or sudo, the message does not say what to do: $(cat "$WORK/err")"

# Nothing missing: nothing run, whoever runs it.
cat > "$WORK/no-sudo/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
run_install "$WORK/no-sudo" 1000
[ "$STATUS" -eq 0 ] && [ ! -s "$LOG" ] || fail "with every package present: exit $STATUS, ran: $(cat "$LOG")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "setup install step: root, sudo, neither and nothing-missing all as expected"
