#!/usr/bin/env bash
# Makes the media files the media tests play, into the folder given as the only argument.
# Each file lasts 1.5 s at 44100 Hz: a 440 Hz tone on the left, a 1000 Hz tone on the right
# (mono.wav and mono.mp3: the 440 Hz tone alone).
set -euo pipefail
out=${1:?usage: make-fixtures.sh FOLDER}
mkdir -p "$out"
tmp=$(mktemp -d "$out/.making.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
left=(-f lavfi -i "sine=frequency=440:duration=1.5:sample_rate=44100")
right=(-f lavfi -i "sine=frequency=1000:duration=1.5:sample_rate=44100")
tones=("${left[@]}" "${right[@]}" -filter_complex "[0][1]amerge=inputs=2[a]" -map "[a]")

ff "${tones[@]}" -c:a pcm_s16le "$tmp/stereo.wav"
# No tags of its own: tests write theirs into it.
ff "${tones[@]}" -c:a flac -map_metadata -1 -fflags +bitexact "$tmp/stereo.flac"
ff "${left[@]}" -c:a pcm_s16le "$tmp/mono.wav"
ff "${left[@]}" -c:a libmp3lame -b:a 64k "$tmp/mono.mp3"
ff "${tones[@]}" -c:a libmp3lame -b:a 128k "$tmp/cbr.mp3"
ff "${tones[@]}" -c:a libmp3lame -q:a 4 "$tmp/vbr.mp3"
ff "${left[@]}" "${right[@]}" -f lavfi -i "testsrc=size=64x48:rate=4:duration=1.5" \
   -filter_complex "[0][1]amerge=inputs=2[a]" -map "[a]" -map 2:v -c:v mjpeg -c:a pcm_s16le \
   "$tmp/movie.avi"
ff -f lavfi -i "testsrc=size=32x32:duration=0.1" -frames:v 1 -f image2 -c:v png "$tmp/picture.png"
# Tags as other containers keep them: MP4 atoms with the picture above as the cover, and Vorbis
# comments of an Ogg stream.
ff "${left[@]}" -i "$tmp/picture.png" -map 0:a -map 1:v -c:a aac -c:v copy \
   -disposition:v attached_pic -metadata title="Mp4 title" -metadata artist="Mp4 artist" \
   -metadata album="Mp4 album" -metadata track="5/9" -movflags +faststart "$tmp/tagged.m4a"
ff "${left[@]}" -c:a libvorbis -metadata title="Ogg title" -metadata artist="Ogg artist" \
   -metadata track=6 "$tmp/tagged.ogg"
# Cut mid-stream: the header still promises the whole 1.5 s.
head -c 10000 "$tmp/cbr.mp3" > "$tmp/truncated.mp3"
# Two streams stitched together: 0.5 s at 44100 Hz stereo, then 1 s at 8000 Hz mono, with no
# Info frame that would say where the first one ends (stitched-head.mp3 is the first alone).
plain=(-c:a libmp3lame -write_xing 0 -id3v2_version 0)
ff "${tones[@]}" -t 0.5 "${plain[@]}" -b:a 64k "$tmp/stitched-head.mp3"
ff -f lavfi -i "sine=frequency=440:duration=1:sample_rate=8000" "${plain[@]}" -b:a 8k \
   "$tmp/stitched-tail.mp3"
cat "$tmp/stitched-head.mp3" "$tmp/stitched-tail.mp3" > "$tmp/stitched.mp3"
rm "$tmp/stitched-tail.mp3"

# Moved in whole, so that a run that stopped midway never leaves half a file behind.
for f in "$tmp"/*; do
  mv -f "$f" "$out/"
done
