#!/bin/sh
# The installed library as another project uses it: `cmake --install` into a fresh
# prefix, a C consumer configured with find_package(quelb) (shared and static) and
# one built with pkg-config, each run on a drawing and in a folder; the bytes they
# give must be quelb's.
#   installed_library_test.sh BUILD_DIR SOURCE_DIR QUELB
set -eu
build=$1 source=$2 quelb=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
env -u CMAKE_PREFIX_PATH cmake -S "$source/tests/consumer" -B "$work/consumer" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
pc_dir=$(dirname "$(find "$prefix" -name quelb.pc)")
# shellcheck disable=SC2046
cc -Wall -Wextra -Werror -std=c99 -o "$work/consumer_pkgconfig" "$source/tests/consumer/consumer.c" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs quelb) \
  -Wl,-rpath,"$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir quelb)"

for drawing in good bad; do
  mkdir "$work/$drawing" "$work/$drawing-quelb"
  if [ $drawing = good ]; then
    cp "$source/examples/VKT_TEMP.TXT" "$work/$drawing/"
  else
    printf 'hd\r\n 0 0 4 4\r\n 1 2 3\r\n' >"$work/$drawing/VKT_TEMP.TXT"
  fi
  cp "$work/$drawing/VKT_TEMP.TXT" "$work/$drawing-quelb/"
  status=0
  (cd "$work/$drawing-quelb" && "$quelb" >"$work/$drawing-report") || status=$?
  cat "$work/$drawing-report" "$work/$drawing-report" >"$work/$drawing-reports"
  for consumer in "$work/consumer/consumer_shared" "$work/consumer/consumer_static" \
                  "$work/consumer_pkgconfig"; do
    rm -f "$work/$drawing/TEMP.TXT"
    got=0
    "$consumer" "$work/$drawing/VKT_TEMP.TXT" "$work/$drawing" >"$work/out" 2>"$work/err" || got=$?
    [ "$got" = "$status" ] || { echo "$consumer on $drawing: status $got, quelb $status" >&2; exit 1; }
    cmp "$work/err" "$work/$drawing-reports"
    if [ $status = 0 ]; then
      cmp "$work/out" "$work/$drawing-quelb/TEMP.TXT"
      cmp "$work/$drawing/TEMP.TXT" "$work/$drawing-quelb/TEMP.TXT"
    else
      [ ! -s "$work/out" ] && [ ! -e "$work/$drawing/TEMP.TXT" ]
    fi
  done
done
echo "installed library: 3 consumers, 2 drawings as quelb"
