# Shared by scripts/run, scripts/test and scripts/screenshots: install what is
# missing, configure and build incrementally.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ABSORBIX_BUILD_DIR:-$ROOT/build}"

PACKAGES=(qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-serialport-dev libqcustomplot-dev
  libmuparser-dev libsimpleini-dev libgtest-dev libbenchmark-dev cmake ninja-build g++ pkg-config
  libgl-dev xvfb xauth fonts-wqy-microhei python3 python3-xlrd poppler-utils libxlsxwriter-dev python3-openpyxl)

missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

install_dependencies() {
  local missing
  missing="$(missing_packages)"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install --no-install-recommends $missing" >&2
    exit 1
  fi
}

# What scripts/fuzz needs besides: clang 14 and its libFuzzer and sanitizer
# runtimes. Installed only when fuzzing is asked for.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

install_fuzz_dependencies() {
  local saved=("${PACKAGES[@]}")
  PACKAGES=("${FUZZ_PACKAGES[@]}")
  install_dependencies
  PACKAGES=("${saved[@]}")
}

# Compiler cache for the extra build folders, when the machine has one.
compiler_launcher_args() {
  if command -v ccache >/dev/null; then echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"; fi
}

# A second build folder with sanitizers ("address,undefined" or "thread"):
# the core library, the emulator and their tests, without the GUI and the
# benchmarks, optimised lightly (-O1) to keep the build short.
configure_sanitized_build() {
  local dir="$1" sanitizers="$2"
  if [ ! -f "$dir/build.ninja" ]; then
    # shellcheck disable=SC2046
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(compiler_launcher_args) \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DABSORBIX_SANITIZERS="$sanitizers" \
      -DABSORBIX_BUILD_GUI=OFF -DABSORBIX_BUILD_BENCH=OFF >/dev/null
  fi
}

# What scripts/run starts: the desktop program, the command-line tool, the
# emulator's pseudo-terminal tool and the peak library the programs load by
# name. Tests and benchmarks are left to scripts/test.
PROGRAM_TARGETS=(absorbix absorbix-cli absorbix-sim KORVEL)

# Arguments go to "cmake --build" (e.g. --target NAME); none builds everything.
configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)" "$@"
}

build_programs() {
  configure_and_build --target "${PROGRAM_TARGETS[@]}"
}
