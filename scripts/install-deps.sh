#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the programs need.
# Safe to run again: with everything present it is a quick no-op.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ clang libclang-rt-14-dev cmake ninja-build ccache pkg-config git \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri \
  libopenal-dev libvorbis-dev libsndfile1-dev \
  libenet-dev libssl-dev unixodbc-dev libsqliteodbc postgresql odbc-postgresql \
  libphysfs-dev zlib1g-dev libstb-dev libjpeg62-turbo-dev \
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev \
  libfreetype-dev libfontconfig-dev fonts-liberation \
  xvfb xauth xdotool x11-apps >/dev/null
