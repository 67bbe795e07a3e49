#!/usr/bin/env bash
# pictures.sh DIR [SET...]: makes the picture folders the end-to-end tests
# show the picture browser, each in DIR/<set> (made beside it and moved into
# place whole; without SETs, all of them in a DIR made afresh). The
# fixture e2e_pictures makes them all once for a run: ImageMagick takes many
# seconds for the large ones on a busy machine, and a test copies the folder
# it needs (lib.sh's e2e_pictures) instead of making it again. The sets:
#   grid    an 800x600 PNG, a JPEG gradient and a GIF of four frames of one
#           colour each, half a second apart
#   photo   a large photo (4800x3600 PNG) whose decoding takes a while
#   viewer  two large JPEGs, a PNG with a circle and a quick GIF
#   browse  four small coloured PNGs and a holiday folder of two more
set -euo pipefail
dir=$1
shift
sets=("$@")
[ $# -gt 0 ] || sets=(grid photo viewer browse)

# Each set is made beside DIR and moved into place whole, its pictures side
# by side: the machine is seldom as busy at the start of the end-to-end
# tests as later, and ImageMagick takes a while to start.
make_set() {
  local set=$1 out c
  out=$(mktemp -d "$dir/.$set-XXXXXX")
  case $set in
    grid)
      convert -size 800x600 xc:teal "$out/0.png" &
      convert -size 800x600 gradient:navy-orange "$out/a.jpg" &
      # Frames of one colour each need no dither: it only costs time.
      convert -delay 50 -size 320x240 xc:red xc:lime xc:blue xc:yellow -loop 0 +dither "$out/c.gif" &
      ;;
    photo)
      convert -size 4800x3600 gradient:teal-maroon "$out/d000.png" &
      ;;
    viewer)
      convert -size 2400x1600 gradient:navy-orange "$out/a.jpg" &
      { convert -size 1600x2400 plasma:fractal -seed 3 "$out/b.jpg" 2>/dev/null ||
        convert -size 1600x2400 gradient:green-white "$out/b.jpg"; } &
      convert -size 800x600 xc:teal -fill yellow -draw "circle 400,300 400,100" "$out/c.png" &
      convert -delay 20 -size 320x240 xc:red xc:lime xc:blue xc:yellow -loop 0 +dither "$out/d.gif" &
      ;;
    browse)
      for c in red green blue orange; do
        convert -size 96x72 "xc:$c" "$out/extra-$c.png" &
      done
      mkdir "$out/Holiday"
      convert -size 80x60 xc:purple "$out/Holiday/sea.png" &
      convert -size 80x60 xc:yellow "$out/Holiday/sun.png" &
      ;;
    *)
      echo "pictures: unknown set '$set'" >&2
      return 2
      ;;
  esac
  local status=0 pid
  for pid in $(jobs -p); do
    wait "$pid" || status=1
  done
  [ "$status" -eq 0 ] || return 1
  rm -rf "${dir:?}/$set"
  mv "$out" "$dir/$set"
}

[ $# -gt 0 ] || rm -rf "$dir"
mkdir -p "$dir"
pids=()
for set in "${sets[@]}"; do
  make_set "$set" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
