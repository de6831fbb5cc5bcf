#!/usr/bin/env bash
# Installs every Debian 12 package the editor needs to build, test and run.
# Idempotent: packages already present are not touched, and apt is not called at all
# when nothing is missing.
set -euo pipefail
source "$(dirname "$0")/apt-lock.sh"

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 qt6-image-formats-plugins
  libqscintilla2-qt6-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  shared-mime-info desktop-file-utils appstream man-db file
  fonts-dejavu-core
  libcurl4-openssl-dev qtkeychain-qt6-dev
  # The servers the publish tests start on 127.0.0.1 (SFTP, FTP, FTPS through pyOpenSSL, WebDAV and
  # the link check's web server) and openssl for their throwaway keys and certificate.
  openssh-server openssh-client python3-pyftpdlib python3-openssl nginx libnginx-mod-http-dav-ext openssl
)
if [ "${ZEL_WITH_X:-0}" = 1 ]; then
  packages+=(xvfb xauth imagemagick x11-utils xdotool openbox xclip qt6-gtk-platformtheme gnome-themes-extra)
fi
# The Windows cross build and Wine, for scripts/test-windows.sh (wine holds the loader wine64 needs);
# Qt's host tools and dpkg-dev to cross-build Qt from Debian's sources (scripts/build-windows-qt.sh),
# NSIS for the installer, and a virtual X display for the window under Wine.
if [ "${ZEL_WITH_WINDOWS:-0}" = 1 ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64 wine qt6-base-dev-tools dpkg-dev nsis xvfb xauth x11-utils
    xdotool)
fi
# The whole-process benchmark's comparison parser, peak memory and instruction counts (bench/whole.sh);
# not used by CI.
if [ "${ZEL_WITH_BENCH:-0}" = 1 ]; then
  packages+=(libinih-dev valgrind time)
fi
# The Debian package's build and checks (scripts/test-package.sh).
if [ "${ZEL_WITH_PACKAGE:-0}" = 1 ]; then
  packages+=(dpkg-dev lintian debootstrap)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
