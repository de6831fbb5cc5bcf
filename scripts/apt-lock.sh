#!/usr/bin/env bash
# Sourced by the scripts that call apt-get. apt_get runs apt-get and, while another program holds
# the package manager's lock, says so and waits for it instead of failing; any other failure is
# returned as is.
apt_get() {
  local err status said=0
  err=$(mktemp)
  while true; do
    status=0
    # apt waits for the dpkg lock itself (and says so); the lists lock of an update it does not.
    apt-get -o DPkg::Lock::Timeout=3600 "$@" 2>"$err" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to acquire the .* lock' "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$status"
    fi
    if [ "$said" = 0 ]; then
      grep -m1 'Could not get lock' "$err" >&2 || true
      echo "Another program holds the package manager's lock; waiting for it to finish..." >&2
      said=1
    fi
    sleep 5
  done
}
