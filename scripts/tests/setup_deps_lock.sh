#!/usr/bin/env bash
# The set-up's wait for a package manager another process holds, with a
# stand-in apt-get on the PATH (and stand-ins saying one package is missing
# and the locale is there): a lock held for a while is waited for, said on
# one line, and the set-up goes on; a lock held past the limit, and any
# other failure, stop it with the package manager's own output.
#   setup_deps_lock.sh <setup-deps.sh> <work folder>
set -uo pipefail
setup=$1 work=$2

failures=0
# expect <case> <failures before success, or "always"> <apt-get's error>
#        <limit s> <status wanted> <text the output holds> [<text it lacks>]
expect() {
  local bin="$work/$1/bin"
  rm -rf "$work/$1" && mkdir -p "$bin"
  # apt-get fails the first $2 times (its count in a file), then succeeds.
  cat >"$bin/apt-get" <<EOF
#!/usr/bin/env bash
n=\$(cat "$work/$1/calls" 2>/dev/null || echo 0)
echo \$((n + 1)) >"$work/$1/calls"
echo "apt-get \$*" >>"$work/$1/arguments"
if [ "$2" = always ] || [ "\$n" -lt "$2" ]; then printf '%b\n' "$3" >&2; exit 100; fi
EOF
  printf '#!/usr/bin/env bash\n[ "$1" = -W ] && [ "${@: -1}" = cmake ] && exit 1\necho "install ok installed"\n' \
    >"$bin/dpkg-query"
  printf '#!/usr/bin/env bash\necho de_DE.utf8\n' >"$bin/locale"
  printf '#!/usr/bin/env bash\nexec "$@"\n' >"$bin/sudo"
  chmod +x "$bin"/*
  local output status
  output=$(PATH="$bin:$PATH" APT_LOCK_WAIT=$4 APT_LOCK_RETRY=1 bash "$setup" </dev/null 2>&1)
  status=$?
  if [ "$status" -ne "$5" ] || [[ "$output" != *"$6"* ]] || { [ -n "${7:-}" ] && [[ "$output" == *"$7"* ]]; } ||
    [ "$(grep -c "Waiting for" <<<"$output")" -gt 1 ]; then
    echo "$1: status $status, output:" && echo "$output" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

lists='E: Could not get lock /var/lib/apt/lists/lock. It is held by process 3144 (apt-get)\nE: Unable to lock directory /var/lib/apt/lists/'
frontend='E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 3144 (apt-get)\nE: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?'
waiting="Waiting for the package manager, which another process holds (at most 30 seconds)"

expect lists-lock-released 2 "$lists" 30 0 "$waiting" "setup failed"
expect frontend-lock-released 1 "$frontend" 30 0 "$waiting" "setup failed"
expect lock-held-past-the-limit always "$lists" 2 1 "It is held by process 3144"
expect other-failure always "E: Unable to locate package cmake" 30 1 "setup failed: apt-get update" "Waiting"

# apt is told to wait for dpkg's lock itself, on every call.
if grep -qv "DPkg::Lock::Timeout=" "$work/lists-lock-released/arguments"; then
  echo "apt-get was not given its own wait:" && sed 's/^/  /' "$work/lists-lock-released/arguments"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "every case holds"
exit $((failures > 0))
