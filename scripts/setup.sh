#!/usr/bin/env bash
# Installs what building, running and testing need: the Debian packages and the page's npm packages.
# Each only when missing, so a second run does nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  g++ cmake make pkg-config libgtest-dev libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev
  libbrotli-dev libssl-dev libegl-dev libgl1-mesa-dri xvfb xauth dbus dbus-x11 x11-utils libglib2.0-bin
  libx11-dev libxdamage-dev fonts-noto-cjk imagemagick librsvg2-bin binutils-mingw-w64-x86-64 clang libclang-rt-14-dev
  libdbusmenu-glib-dev xfce4-panel xfconf lxqt-panel xdotool
  clang-format clang-tidy-16
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
  fi
  echo "setup: installing ${missing[*]}"
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

command -v npm >/dev/null || { echo "setup: Node.js 20 with npm is required for the page" >&2; exit 1; }
stamp="$root/ui/node_modules/.package-lock.json"
if [[ ! -f "$stamp" || "$root/ui/package-lock.json" -nt "$stamp" ]]; then
  echo "setup: installing the page's packages"
  (cd "$root/ui" && npm ci --no-audit --no-fund)
fi
