#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own (or beside it, where the
# layers do not know each other). Run by the default build (target tt_layers) and usable alone:
#   scripts/check-layers.sh [source-root]
# Every target shares the project root as its include root, so the compiler alone would accept
# an upward include; this table is what keeps the arrows pointing one way. docs/architecture.md
# draws the same order.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# folder: the include prefixes its files may use (its own folder is always allowed).
# Longest folder first where folders nest (engine/core before engine).
layers=(
  # Build-time tools stand alone.
  "tools:"
  "engine/core:"
  "engine/platform:engine/core"
  "engine/input:engine/core"
  "engine/anim:engine/core"
  "engine/audio:engine/core"
  "engine/ui:engine/core engine/input"
  "engine/physics:engine/core"
  "engine/render:engine/core engine/platform engine/input engine/ui"
  "packages/tween:engine/core engine/ui"
  "packages/toast:engine/core engine/ui"
  "packages/vehicle:engine/core engine/input engine/ui engine/physics"
  "packages/adsdk:engine/core engine/platform engine/ui"
  "packages/dailyrewards:engine/core engine/platform"
  "packages/gameservices:engine/core engine/platform engine/ui"
  "packages/notifications:engine/core engine/platform engine/ui"
  "packages:engine/core engine/platform engine/input engine/ui engine/anim engine/audio engine/physics"
  "ui/effects:engine packages/tween"
  # The preference keys are the data contract of the game's parts; ads write three of them.
  "ads:engine packages game/shell/PrefKeys.h"
  "promo:engine packages ads"
  "services:engine packages ads"
  "game:engine packages ads promo services ui/effects"
  "scenes:engine packages ads promo services ui/effects game"
)

allowed_for() {
  local file="$1" entry folder
  for entry in "${layers[@]}"; do
    folder="${entry%%:*}"
    if [[ "$file" == "$folder"/* ]]; then
      echo "$folder ${entry#*:}"
      return
    fi
  done
  echo "*"  # app, tests, bench, fuzz: the top may include anything
}

status=0
while IFS= read -r file; do
  read -r -a allowed <<<"$(allowed_for "$file")"
  [[ "${allowed[0]}" == "*" ]] && continue
  folder="${allowed[0]}"
  while IFS=: read -r line header; do
    ok=0
    for prefix in "${allowed[@]}"; do
      if [[ "$header" == "$prefix" || "$header" == "$prefix"/* ]]; then ok=1; break; fi
    done
    # Only the project's own headers are checked; library headers come in with <...>.
    [[ "$header" == */* ]] || ok=1
    if [[ $ok -eq 0 && -e "$header" ]]; then
      echo "$file:$line: error: $folder may not include \"$header\" (allowed: ${allowed[*]})" >&2
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(find tools engine packages ui ads promo services game scenes -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)

if [[ $status -ne 0 ]]; then
  echo "layer check failed: a lower layer includes a higher one (see scripts/check-layers.sh)" >&2
fi
exit $status
