#!/usr/bin/env bash
# Writes the small videos kept in the repository, with the encoder of this machine's libavcodec:
# the scenario data of the video promotion and the game's fallback promotional clip.
#   scripts/make-videos.sh [build-dir]    (after building the target make_test_video)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$root/build/release}/bin/make_test_video"
data="$root/tests/scenarios/promo/data"
"$tool" clip "$data/video_0.mp4" 75    # 3 s
"$tool" clip "$data/video_1.mp4" 200   # 8 s: long enough for the skip button
"$tool" flat "$data/video_2.mp4" 20 10
"$tool" clip "$root/assets/promo/AccountVideo.mp4" 125
"$tool" icon "$root/assets/promo/AccountIcon.png" 128
"$tool" promo "$root/assets/promo/AccountPromoImage.png" 320
