#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (lld, the faster
# linker; clang and its sanitizer runtimes for the fuzz targets), and one locale
# with a decimal comma (the tests check that files read the same in it);
# does nothing when all is present already. The package manager's output goes
# to a log, so the console keeps to what the build says.
set -euo pipefail

# The limits on waiting for the package manager (below) are whole seconds,
# read as decimal ("08" is 8, not an octal error): anything else stops the
# set-up before it does anything, since bash's arithmetic would otherwise fail
# later, skip the install and let the build go on without the packages. At
# most 15 digits, so that the milliseconds stay within bash's integers. The
# digits are listed, not a range: in UTF-8 locales [0-9] also matches digits
# of other scripts (², ٥, ５), which bash's arithmetic cannot read.
decimal_digits=0123456789
whole_seconds() { # <variable> <least>
  local value=${!1-} digits takes="a whole number of seconds, $2 or more"
  if [[ "$value" =~ ^[$decimal_digits]+$ ]]; then
    digits=${value#"${value%%[!0]*}"}
    if [ "${#digits}" -gt 15 ]; then
      takes+=", of 15 digits at most"
    elif [ "$((10#${digits:-0}))" -ge "$2" ]; then
      return
    fi
  fi
  echo "setup failed: $1 is \"$value\"; it takes $takes" >&2
  exit 1
}
: "${APT_LOCK_WAIT:=600}" "${APT_LOCK_RETRY:=5}"
whole_seconds APT_LOCK_WAIT 0
whole_seconds APT_LOCK_RETRY 1

packages=(
  build-essential cmake pkg-config lld
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  libboost-dev libzip-dev libexpat1-dev libxlsxwriter-dev libfreexl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core python3 valgrind locales
  clang libclang-rt-14-dev clang-format
)
comma_locale="de_DE.UTF-8"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
log=$(mktemp -t qelm-setup-XXXXXX.log)
trap 'rm -f "$log"' EXIT

# The package manager's own output, then what failed; ends the set-up.
failed() {
  cat "$log" >&2
  echo "setup failed: $*" >&2
  exit 1
}

quietly() {
  "$@" >"$log" 2>&1 || failed "$@"
}

# The package manager's locks are often held by another process for a while,
# such as the system's automatic updates after boot or another build's
# set-up. Told to wait for dpkg's lock, apt waits without a word and names
# the holder only when it does not wait; for the lists lock of
# "apt-get update" it never waits. So apt is told not to wait, and the
# command is tried again while a lock is held: said once, and up to
# APT_LOCK_WAIT seconds of waiting over the whole set-up.
lock_wait=$((10#$APT_LOCK_WAIT))
retry_every=$((10#$APT_LOCK_RETRY))
waited=0 said="" # milliseconds waited so far, by every command
held_lock() { grep -qE "Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock" "$log"; }
now_ms() {
  local us=${EPOCHREALTIME//[!$decimal_digits]/}
  echo $((us / 1000))
}
# "1 minute", "2 minutes": the unit's plural unless there is one.
count() { if [ "$1" -eq 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi; }
# Whole minutes when the limit is some, else seconds: 150 s is not "2 minutes".
limit_text() {
  if [ "$lock_wait" -ge 60 ] && [ $((lock_wait % 60)) -eq 0 ]; then
    count $((lock_wait / 60)) minute
  else
    count "$lock_wait" second
  fi
}
with_apt_lock() {
  local tried left
  while tried=$(now_ms) && ! "$@" -o DPkg::Lock::Timeout=0 >"$log" 2>&1; do
    held_lock || failed "$@"
    left=$((lock_wait * 1000 - waited - ($(now_ms) - tried)))
    if [ "$left" -le 0 ]; then failed "the wait for the package manager ran out after $(limit_text):" "$@"; fi
    if [ -z "$said" ]; then
      echo "Waiting for the package manager, which another process holds (at most $(limit_text))"
      said=1
    fi
    if [ "$left" -gt $((retry_every * 1000)) ]; then left=$((retry_every * 1000)); fi
    sleep "$((left / 1000)).$(printf %03d $((left % 1000)))"
    waited=$((waited + $(now_ms) - tried))
  done
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing $(count ${#missing[@]} "Debian package"): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  with_apt_lock $SUDO apt-get update -qq
  with_apt_lock $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix "de_DE.utf8"; then
  echo "Generating the locale $comma_locale"
  quietly $SUDO sed -i "s/^# *\($comma_locale UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$comma_locale UTF-8" /etc/locale.gen || echo "$comma_locale UTF-8" | quietly $SUDO tee -a /etc/locale.gen
  quietly $SUDO locale-gen
fi
