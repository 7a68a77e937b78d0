#!/usr/bin/env bash
# Installs what building, testing and running Palimar needs on Debian (bookworm or later).
set -euo pipefail
# libuchardet-dev and libicu-dev: the charset detectors that find a song's text encoding (pkg-config
# finds uchardet); fonts-wqy-microhei: glyphs
# for Japanese, Chinese and Korean lyrics; openbox: the window manager of the desktop tests;
# desktop-file-utils: the tests validate the installed desktop entry with it; libfluidsynth-dev: the
# synthesizer and MIDI player behind Play; timgm6mb-soundfont: the General MIDI SoundFont it plays
# with (and the tests render with).
PKGS=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev openbox
      qt6-base-dev libicu-dev libuchardet-dev pkg-config libgl-dev xvfb xauth fonts-dejavu-core fonts-wqy-microhei
      desktop-file-utils libfluidsynth-dev timgm6mb-soundfont)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
