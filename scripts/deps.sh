# Installs the Debian packages of scripts/packages.txt that are missing.
# Sourced by the other scripts.
dashboard_install_missing() {
    local list missing=() sudo=""
    list="$(dirname "${BASH_SOURCE[0]}")/packages.txt"
    while read -r package; do
        [ -n "$package" ] || continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done <"$list"
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
