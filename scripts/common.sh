# Shared by the two set-up commands: installs what is missing, then configures and builds.
set -euo pipefail

VELMARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

# Debian packages the build, the tests and the front-end need.
PACKAGES=(
  build-essential cmake pkg-config git python3
  libsdl2-dev libepoxy-dev libglm-dev libimgui-dev libstb-dev libbullet-dev libopenal-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfluidsynth-dev fluid-soundfont-gm fonts-dejavu-core librecast-dev
  libtinygltf-dev
)
TEST_PACKAGES=(xvfb imagemagick mesa-utils libgl1-mesa-dri libegl1 libegl-mesa0 sox python3-numpy clang
  libclang-rt-dev)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir="$1"; shift
  cmake -S "$VELMARO_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
