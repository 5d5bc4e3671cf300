#!/bin/sh
# Runs a command with a private session bus and an unlocked secret service
# whose keyring files live in a throw-away home, so no real keyring is touched.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
status=0
dbus-run-session -- sh -c '
    # Any password creates and unlocks the login keyring; it dies with the home.
    echo throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    KALVIO_SECRET_SERVICE=1 exec "$@"' sh "$@" || status=$?
exit "$status"
