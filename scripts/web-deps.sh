#!/usr/bin/env bash
# Installs Debian's emscripten and builds the game's libraries for WebAssembly from Debian's
# own source packages into a prefix, cached between runs: the prefix is kept under
# $VELMARO_WEB_DEPS (default ~/.cache/velmaro/web-deps) with a stamp of this script, and built
# again only when the script changes. Prints the prefix on its last line.
#
# Debian's emscripten cannot download its ports (its cache is frozen), so SDL2 and the rest
# come from the same sources the native packages are built from.
source "$(dirname "$0")/common.sh"

WEB_PACKAGES=(emscripten dpkg-dev tcl googletest)
stamp_of_script="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)"
root="${VELMARO_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/velmaro/web-deps}"
prefix="$root/prefix-$stamp_of_script"

install_missing "${WEB_PACKAGES[@]}"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

export NODE_PATH=/usr/share/nodejs   # emcc's optimiser needs Debian's acorn
sources="$root/src"; work="$root/build-$stamp_of_script"
rm -rf "$work" "$prefix"
mkdir -p "$sources" "$work" "$prefix/lib" "$prefix/include"

# apt-get source needs deb-src lines: the same mirrors as the binary packages.
enable_debian_sources() {
  grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && return 0
  grep -qs '^deb-src' /etc/apt/sources.list 2>/dev/null && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    $sudo tee /etc/apt/sources.list.d/velmaro-debian-src.sources >/dev/null
  $sudo apt-get update -qq
}

fetch_sources() {
  enable_debian_sources
  (cd "$sources" && apt-get source -qq --download-only libsdl2 bullet sqlite3 recastnavigation imgui libstb >/dev/null 2>&1)
  local dsc
  for dsc in "$sources"/*.dsc; do
    (cd "$sources" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null 2>&1)
  done
}

source_dir() { ls -d "$sources"/"$1"*/ | head -n1; }

emcmake_build() {   # emcmake_build NAME SOURCE_DIR [cmake options...]
  local name="$1" src="$2"; shift 2
  emcmake cmake -S "$src" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CXX_FLAGS=-fexceptions "$@" >/dev/null
  cmake --build "$work/$name" -j "$JOBS" >/dev/null
  cmake --install "$work/$name" >/dev/null
}

build_sqlite() {   # the amalgamation, one file
  mkdir -p "$work/sqlite" && cd "$work/sqlite"
  "$(source_dir sqlite3-)configure" >/dev/null && make sqlite3.c >/dev/null
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c sqlite3.c -o sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h "$prefix/include/"
}

build_imgui() {   # the library with its SDL2 and OpenGL ES 3 back-ends
  local src; src="$(source_dir imgui-)"
  mkdir -p "$work/imgui" && cd "$work/imgui"
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ -O2 -fexceptions -I"$src" -c "$src/$f.cpp" -o "$f.o"
  done
  em++ -O2 -fexceptions -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -c "$src/backends/imgui_impl_opengl3.cpp" -o gl3.o
  em++ -O2 -fexceptions -I"$src" -I"$prefix/include/SDL2" -c "$src/backends/imgui_impl_sdl.cpp" -o sdl.o
  emar rcs "$prefix/lib/libimgui.a" ./*.o
  mkdir -p "$prefix/include/imgui/backends"
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_{sdl,opengl3}.h "$src"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/" 2>/dev/null ||
    cp "$src"/backends/imgui_impl_{sdl,opengl3}.h "$prefix/include/imgui/backends/"
}

build_stb() {   # header-only, with one object holding the image reader and writer
  local src; src="$(source_dir libstb-)"
  mkdir -p "$prefix/include/stb" "$work/stb" && cp "$src"/stb_image{,_write}.h "$prefix/include/stb/"
  cd "$work/stb"
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "stb_image_write.h"\n#define STB_IMAGE_IMPLEMENTATION\n#include "stb_image.h"\n' > stb.c
  emcc -O2 -I"$src" -c stb.c -o stb.o && emar rcs "$prefix/lib/libstb.a" stb.o
}

fetch_sources
build_sqlite
emcmake_build sdl2 "$(source_dir libsdl2-)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
emcmake_build bullet "$(source_dir bullet-)" -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF -DENABLE_VHACD=OFF \
  -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF
emcmake_build recast "$(source_dir recastnavigation-)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF
build_imgui
build_stb
emcmake_build gtest /usr/src/googletest -Dgtest_disable_pthreads=ON
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
