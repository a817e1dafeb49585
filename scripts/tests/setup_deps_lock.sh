#!/usr/bin/env bash
# The set-up's wait for a package manager another process holds, with a
# stand-in apt-get on the PATH that meets held locks as apt 2.6 does (and
# stand-ins saying which packages are missing and that the locale is there):
# a held lock is said on one line at once, waited for, and the set-up goes
# on; the waits of all its commands keep to one limit, past which it stops
# with a line saying so after apt's words on who holds the lock; any other
# failure stops it at once.
#   setup_deps_lock.sh <setup-deps.sh> <work folder>
set -uo pipefail
setup=$1 work=$2

now_ms() {
  local us=${EPOCHREALTIME//[!0-9]/}
  echo $((us / 1000))
}

# What apt 2.6 does with -qq: "update" never waits for the lists lock;
# "install" waits for dpkg's front-end lock as long as DPkg::Lock::Timeout
# says, without a word, and names the holder only when told not to wait.
# Each lock is held from the stand-in's first call for the milliseconds in
# <lock>-held, and until the set-up has said that it waits; install fails
# with what install-error holds, if anything.
stand_in_apt_get() {
  cat <<'EOF'
#!/usr/bin/env bash
dir=${0%/bin/apt-get}
now_ms() {
  local us=${EPOCHREALTIME//[!0-9]/}
  echo $((us / 1000))
}
[ -e "$dir/first-call" ] || now_ms >"$dir/first-call"
first=$(cat "$dir/first-call")
# A held lock is not let go before the set-up has said that it waits (within a
# minute), however slowly a busy machine gets it there.
held() {
  local for=$(cat "$dir/$1-held") since=$(($(now_ms) - first))
  [ "$since" -lt "$for" ] || { [ "$for" -gt 0 ] && [ ! -e "$dir/said" ] && [ "$since" -lt 60000 ]; }
}
echo "$(($(now_ms) - first)) apt-get $*" >>"$dir/calls"
timeout=0
for a; do case $a in DPkg::Lock::Timeout=*) timeout=${a#*=} ;; esac; done
holder="It is held by process 3144 (apt-get)"
case $1 in
update)
  if held lists; then
    printf 'E: Could not get lock /var/lib/apt/lists/lock. %s\nE: Unable to lock directory /var/lib/apt/lists/\n' \
      "$holder" >&2
    exit 100
  fi ;;
install)
  end=$(($(now_ms) + timeout * 1000))
  while held frontend && [ "$(now_ms)" -lt "$end" ]; do sleep 0.1; done
  if held frontend; then
    [ "$timeout" -gt 0 ] || echo "E: Could not get lock /var/lib/dpkg/lock-frontend. $holder" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
    exit 100
  fi
  if [ -s "$dir/install-error" ]; then cat "$dir/install-error" >&2 && exit 100; fi ;;
esac
EOF
}

failures=0
# run <case> <missing packages> <lists lock held, ms> <front-end lock held, ms>
#     <limit, s> [<install's error>]
# Leaves the set-up's output, its status, and when it ended and when it first
# called apt-get (ms). APT_LOCK_RETRY is $retry, 1 unless the caller sets it;
# LC_ALL is $locale when the caller sets it.
run() {
  case=$1 dir=$work/$1 why=()
  rm -rf "${dir:?}" && mkdir -p "$dir/bin"
  stand_in_apt_get >"$dir/bin/apt-get"
  tr ' ' '\n' <<<"$2" >"$dir/missing"
  echo "$3" >"$dir/lists-held"
  echo "$4" >"$dir/frontend-held"
  : >"$dir/install-error"
  if [ -n "${6:-}" ]; then echo "$6" >"$dir/install-error"; fi
  printf '#!/usr/bin/env bash\necho dpkg-query >>%q\ngrep -qx -- "${@: -1}" %q && exit 1\necho "install ok installed"\n' \
    "$dir/calls" "$dir/missing" >"$dir/bin/dpkg-query"
  printf '#!/usr/bin/env bash\necho de_DE.utf8\n' >"$dir/bin/locale"
  printf '#!/usr/bin/env bash\nexec "$@"\n' >"$dir/bin/sudo"
  chmod +x "$dir"/bin/*
  # Each line with the time it came.
  PATH="$dir/bin:$PATH" APT_LOCK_WAIT=$5 APT_LOCK_RETRY=${retry:-1} LC_ALL=${locale:-${LC_ALL:-}} bash "$setup" </dev/null 2>&1 |
    while IFS= read -r line; do
      echo "$(now_ms) $line"
      [[ "$line" != Waiting* ]] || : >"$dir/said"
    done >"$dir/output"
  status=${PIPESTATUS[0]}
  ended=$(now_ms)
  output=$(cut -d' ' -f2- "$dir/output")
  first=$(cat "$dir/first-call" 2>/dev/null || echo "$ended")
}
has() { [[ "$output" == *"$1"* ]] || why+=("lacks \"$1\""); }
lacks() { [[ "$output" != *"$1"* ]] || why+=("holds \"$1\""); }
status_is() { [ "$status" -eq "$1" ] || why+=("status $status, not $1"); }
# The waiting line came while the lock was held: the stand-in holds it until
# the line has come, or a minute has passed. Leaves when the lock was let go,
# ms after the first call: when it was due, or when the line came if later.
said_while_held() {
  local at
  at=$(awk '/^[0-9]+ Waiting for the package manager/ { print $1; exit }' "$dir/output")
  released=$1
  if [ -z "$at" ]; then
    why+=("no waiting line")
  elif [ $((at - first)) -ge 60000 ]; then
    why+=("the waiting line came $((at - first)) ms after the first call, after the lock was let go")
  elif [ $((at - first)) -gt "$released" ]; then
    released=$((at - first))
  fi
}
# Went on soon after the lock was let go (a margin for busy machines).
went_on_soon() { [ $((ended - first)) -lt $((released + 10000)) ] || why+=("ended $((ended - first)) ms after the first call"); }
# Waited the whole limit before giving up (less the time apt-get takes to start).
waited_at_least() { [ $((ended - first)) -ge $(($1 - 500)) ] || why+=("gave up $((ended - first)) ms after the first call"); }
report() {
  [ "$(grep -c "Waiting for" <<<"$output")" -le 1 ] || why+=("the waiting line more than once")
  if [ ${#why[@]} -eq 0 ]; then return; fi
  echo "$case: $(printf '%s; ' "${why[@]}")status $status, output:"
  sed 's/^/  /' <<<"$output"
  failures=$((failures + 1))
}
waiting="Waiting for the package manager, which another process holds"
frontend_holder="E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 3144 (apt-get)"
lists_holder="E: Could not get lock /var/lib/apt/lists/lock. It is held by process 3144 (apt-get)"

run frontend-lock-released cmake 0 2000 120
status_is 0; has "Installing 1 Debian package: cmake"; has "$waiting (at most 2 minutes)"
said_while_held 2000; went_on_soon; lacks "setup failed"; report

run lists-lock-released "cmake lld" 2000 0 150
status_is 0; has "Installing 2 Debian packages: cmake lld"; has "$waiting (at most 150 seconds)"
said_while_held 2000; went_on_soon; lacks "setup failed"; report

run both-locks-one-after-the-other cmake 2000 4000 60
status_is 0; has "$waiting (at most 1 minute)"; said_while_held 4000; went_on_soon; lacks "setup failed"; report

# Each command's wait within the limit, both together past it. The install's
# tries after the limit has run out and before the front-end lock is let go
# must find it held: eight seconds between, since a try of the stand-in can
# take seconds on a busy machine.
run one-limit-for-both-locks cmake 10000 20000 12
status_is 1; has "$waiting (at most 12 seconds)"; has "$frontend_holder"
has "setup failed: the wait for the package manager ran out after 12 seconds: apt-get install -y -qq"
waited_at_least 12000; report

run lock-held-past-the-limit cmake 600000 0 2
status_is 1; has "$waiting (at most 2 seconds)"; has "$lists_holder"
has "setup failed: the wait for the package manager ran out after 2 seconds: apt-get update -qq"
waited_at_least 2000; report

run other-failure cmake 0 0 30 "E: Unable to locate package cmake"
status_is 1; has "E: Unable to locate package cmake"; lacks "Waiting"
has "setup failed: apt-get install -y -qq --no-install-recommends cmake"
[ "$(grep -c " apt-get install" "$dir/calls")" -eq 1 ] || why+=("install tried again")
report

# A limit with leading zeros is decimal: 010 is ten seconds, said and waited.
run decimal-limit cmake 600000 0 010
status_is 1; has "$waiting (at most 10 seconds)"
has "setup failed: the wait for the package manager ran out after 10 seconds: apt-get update -qq"
waited_at_least 10000; report

# A limit that is not whole seconds stops the set-up at once, in its own
# words, before it asks whether anything is missing; bash's never show.
refused() { # <case> <variable> <value> <least>
  has "setup failed: $2 is \"$3\"; it takes a whole number of seconds, $4 or more"
  status_is 1; lacks "Installing"; lacks "syntax error"; lacks "value too great"; lacks "line "
  [ ! -e "$dir/calls" ] || why+=("it went on: $(tr '\n' ' ' <"$dir/calls")")
  report
}
for value in 10m 1.5 -5 abc " 5" 1234567890123456; do
  run "wait-$value" cmake 0 0 "$value"
  refused "wait-$value" APT_LOCK_WAIT "$value" 0
done
has "of 15 digits at most"; report
for value in 0 0.5 -1 00 x; do
  retry=$value run "retry-$value" cmake 600000 0 5
  refused "retry-$value" APT_LOCK_RETRY "$value" 1
done

# Digits of other scripts are no decimal digits, though a UTF-8 locale's
# [0-9] takes them: refused as any other value, in the locale with a decimal
# comma that the set-up itself installs.
utf8=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix "de_DE.utf8"; then
  echo "the locale $utf8 is missing, which the set-up installs"
  failures=$((failures + 1))
fi
for value in ² ½ ⑤ ٥ ５ 1² ٥0; do
  locale=$utf8 run "wait-$value" cmake 0 0 "$value"
  refused "wait-$value" APT_LOCK_WAIT "$value" 0
  locale=$utf8 retry=$value run "retry-$value" cmake 600000 0 5
  refused "retry-$value" APT_LOCK_RETRY "$value" 1
done
# Ordinary digits still read in that locale.
locale=$utf8 run decimal-limit-in-utf8 cmake 2000 0 30
status_is 0; has "$waiting (at most 30 seconds)"; lacks "setup failed"; report

[ "$failures" -eq 0 ] && echo "every case holds"
exit $((failures > 0))
