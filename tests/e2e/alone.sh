#!/usr/bin/env bash
# alone.sh COMMAND...: runs COMMAND in a process namespace of its own, with
# a /proc of its own, so that the programs it starts see no process of the
# rest of the machine: Skinpick refuses to delete a skin while a ZAV or a
# Vuduzor runs anywhere, and another test's (or another user's test run's)
# would keep its question from showing. As root, or in a user namespace of
# its own where the system allows one. Every process of the namespace ends
# with COMMAND, and with this script.
#
# alone.sh --check: status 0 when the system gives a test such a namespace.
# Where it gives none, COMMAND runs as it is, among the machine's processes.
set -uo pipefail

ns=(--pid --fork --mount-proc --kill-child)
for way in "" "--user --map-root-user"; do
  # shellcheck disable=SC2086 # the user namespace's options, or none
  if unshare $way "${ns[@]}" true 2>/dev/null; then
    [ "${1:-}" = --check ] && exit 0
    # shellcheck disable=SC2086
    exec unshare $way "${ns[@]}" "$@"
  fi
done
[ "${1:-}" = --check ] && exit 1
echo "alone: the system gives no process namespace of its own; running among the machine's processes" >&2
exec "$@"
