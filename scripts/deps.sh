# Installs the Debian packages of scripts/packages.txt that are missing.
# Sourced by the other scripts and by .ci/run.

# How long apt-get waits for the package manager's lock, in seconds.
dashboard_lock_wait=${dashboard_lock_wait:-600}

# Runs apt-get with the arguments (through sudo when not root). While another
# installation holds the package manager's lock, it says so and tries again
# every few seconds; after dashboard_lock_wait seconds it gives up.
dashboard_apt_get() {
    local sudo="" errors status waited=0 said=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    errors=$(mktemp)
    while true; do
        status=0
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -Eq 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        if [ "$waited" -ge "$dashboard_lock_wait" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            echo "Another installation still holds the package manager's lock after $waited seconds;" \
                 "run this again once it has finished (apt-get $1 was not run)." >&2
            return 1
        fi
        if [ -z "$said" ]; then
            echo "Another installation holds the package manager's lock; waiting for it" \
                 "(up to $dashboard_lock_wait seconds) to run apt-get $1 ..." >&2
            said=yes
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

dashboard_install_missing() {
    local list missing=()
    list="$(dirname "${BASH_SOURCE[0]}")/packages.txt"
    while read -r package; do
        [ -n "$package" ] || continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done <"$list"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    dashboard_apt_get update
    dashboard_apt_get install -y --no-install-recommends "${missing[@]}"
}
