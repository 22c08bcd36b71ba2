#!/usr/bin/env bash
# Draws the project's libraries and executables and the links between them, from CMake's own
# --graphviz output, into docs/targets.png (docs/architecture.md shows it). Run it after a
# change to the targets and commit the picture. Needs Graphviz's dot (Debian: graphviz).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v dot >/dev/null || { echo "architecture-graph: install graphviz for dot" >&2; exit 1; }

out=build/graph
mkdir -p "$out"
# The tests, the benchmarks and the helpers of the build itself would only crowd the picture.
cat >"$out/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "towtruck targets")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^test_" "^bench_" "^tt_warnings$" "^tt_test_support$" "^tt_layers$")
OPTIONS
cmake -S . -B "$out" -G Ninja -DTT_BENCH=OFF --graphviz="$out/targets.dot" >/dev/null
# The executable at the top, the engine's core at the bottom; CMake's legend is left out.
sed '/^subgraph clusterLegend {/,/^}/d' "$out/targets.dot" |
  dot -Gnodesep=0.3 -Granksep=0.5 -Nfontname=sans -Tpng -o docs/targets.png
echo "architecture-graph: wrote docs/targets.png"
