#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (lld, the faster
# linker; clang and its sanitizer runtimes for the fuzz targets), and one locale
# with a decimal comma (the tests check that files read the same in it);
# does nothing when all is present already. The package manager's output goes
# to a log, so the console keeps to what the build says.
set -euo pipefail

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
# set-up: wait for them, up to APT_LOCK_WAIT seconds, then fail as any other
# failure does. apt waits for the dpkg lock itself; for the lists lock of
# "apt-get update" it does not, so the command is tried again.
lock_wait=${APT_LOCK_WAIT:-600}
retry_every=${APT_LOCK_RETRY:-5}
held_lock() { grep -qE "Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock" "$log"; }
with_apt_lock() {
  local start=$SECONDS said=""
  until "$@" -o DPkg::Lock::Timeout=$((lock_wait - (SECONDS - start))) >"$log" 2>&1; do
    if ! held_lock || [ $((SECONDS - start + retry_every)) -gt "$lock_wait" ]; then failed "$@"; fi
    if [ -z "$said" ]; then
      local limit="$lock_wait seconds"
      [ "$lock_wait" -ge 120 ] && limit="$((lock_wait / 60)) minutes"
      echo "Waiting for the package manager, which another process holds (at most $limit)"
      said=1
    fi
    sleep "$retry_every"
  done
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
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
