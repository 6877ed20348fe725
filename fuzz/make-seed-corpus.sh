#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target from the tests' media fixtures, into the folder
# given as the only argument: one subfolder per target. Seeds are kept small (the first 16 KiB of
# a larger file), so that the fuzzer spends its time on variations, not on long files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: make-seed-corpus.sh FOLDER}
fixtures="$out/media-fixtures"
"$here/../tests/support/make-media-fixtures.sh" "$fixtures"
mkdir -p "$out/mp3_fuzz" "$out/ffmpeg_fuzz" "$out/playlist_fuzz" "$out/mimeapps_fuzz" \
  "$out/bitmap_fuzz"

seed() {  # seed TARGET FILE
  head -c 16384 "$fixtures/$2" > "$out/$1/$2"
}
for f in cbr.mp3 vbr.mp3 mono.mp3 truncated.mp3 stitched.mp3 stitched-head.mp3; do
  seed mp3_fuzz "$f"
done
for f in stereo.wav stereo.flac mono.wav movie.avi cbr.mp3 picture.png tagged.m4a tagged.ogg; do
  seed ffmpeg_fuzz "$f"
done
# More tags for the tag entry: a WAV file with an INFO list, a FLAC file with comments.
printf 'RIFF\x42\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x40\x1f\0\0\0\x7d\0\0\x04\0\x10\0LIST\x12\0\0\0INFOINAM\x06\0\0\0Title\0data\x04\0\0\0\0\0\0\0' \
  > "$out/ffmpeg_fuzz/info.wav"
{
  printf 'fLaC'
  head -c 42 "$fixtures/stereo.flac" | tail -c 38
  printf '\x84\0\0\x1a\x04\0\0\0test\x01\0\0\0\x0a\0\0\0TITLE=Song'
} > "$out/ffmpeg_fuzz/comments.flac"
# Every input a target ever found a fault with.
for f in "$here"/../tests/media/findings/*; do
  cp "$f" "$out/mp3_fuzz/"
  cp "$f" "$out/ffmpeg_fuzz/"
done
# Containers that name other files: they must reach none.
printf 'ffconcat version 1.0\nfile '\''stereo.wav'\''\n' > "$out/ffmpeg_fuzz/list.ffconcat"
printf '#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.5,\nstereo.wav\n#EXT-X-ENDLIST\n' \
  > "$out/ffmpeg_fuzz/list.m3u8"

printf 'C:\\music\\one.mp3\r\n/home/user/two.mp3\r\n\r\nthree.wav\r\n\x1a' \
  > "$out/playlist_fuzz/list.qyl"
printf 'no line end\nLF only\n\xb2\xe2\xca\xd4.mp3' > "$out/playlist_fuzz/odd.qyl"

printf '[Default Applications]\naudio/mpeg=xingfan-player.desktop;other-player.desktop;\n\n[Added Associations]\naudio/mpeg=other-player.desktop;\n# a comment\naudio/x-wav=xingfan-player.desktop\n' \
  > "$out/mimeapps_fuzz/mimeapps.list"
printf '[Removed Associations]\r\naudio/mpeg=\r\n[Default Applications]\naudio/mpeg\n=x;\n' \
  > "$out/mimeapps_fuzz/odd.list"

# Bitmaps of 2 x 2 pixels: 24 bits from the bottom row up, the same from the top, and 8 bits with
# a palette of two colours (which the toolkit reads).
bitmap_head() {  # bitmap_head SIZE OFFSET HEIGHT BITS COLOURS
  printf 'BM%b\0\0\0\0%b\0\0\0\x28\0\0\0\x02\0\0\0%b\x01\0%b\0\0\0\0\0\x10\0\0\0\x13\x0b\0\0\x13\x0b\0\0%b\0\0\0\0' \
    "$1" "$2" "$3" "$4" "$5"
}
{
  bitmap_head '\x46\0\0\0' '\x36' '\x02\0\0\0' '\x18' '\0\0\0\0'
  printf '\x00\x00\xff\x00\xff\x00\0\0\xff\x00\x00\xff\xff\xff\0\0'
} > "$out/bitmap_fuzz/bottom-up.bmp"
{
  bitmap_head '\x46\0\0\0' '\x36' '\xfe\xff\xff\xff' '\x18' '\0\0\0\0'
  printf '\x10\x20\x30\x40\x50\x60\0\0\x70\x80\x90\xa0\xb0\xc0\0\0'
} > "$out/bitmap_fuzz/top-down.bmp"
{
  bitmap_head '\x46\0\0\0' '\x3e' '\x02\0\0\0' '\x08' '\x02\0\0\0'
  printf '\0\0\0\0\xff\xff\xff\0\x00\x01\0\0\x01\x00\0\0'
} > "$out/bitmap_fuzz/palette.bmp"
