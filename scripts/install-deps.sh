#!/usr/bin/env bash
# Installs the Debian 12 packages Tessaly needs to build, run and test. Idempotent.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev libfontconfig-dev zlib1g-dev libharfbuzz-dev
  fonts-liberation2
  # Faces of every kind the PDF and SVG font tests draw with: TrueType, CFF OpenType,
  # Type 1, a bitmap face, a collection, and a fallback face for missing characters.
  fonts-dejavu-core fonts-noto-mono fonts-urw-base35 fonts-cantarell xfonts-base fonts-wqy-microhei
  fonts-droid-fallback
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils xclip imagemagick poppler-utils qpdf librsvg2-bin
  # The web book is looked at in a real browser.
  chromium
  dbus at-spi2-core python3-dbus
  # Reads the GraphML exports back as a plain graph library sees them.
  python3-networkx
  appstream desktop-file-utils man-db groff-base dpkg-dev file
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
