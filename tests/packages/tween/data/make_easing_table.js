#!/usr/bin/env node
// Writes easing_table.csv beside this script: the reference value of every easing curve at
// t = 0, 0.01, ..., 1 (101 points), read by easing_test.cpp.
//
// Run with node 18 or later:   node make_easing_table.js
// The script installs its reference packages into a temporary folder with
// `npm install --no-save --prefix <tmp> tween-functions@1.2.0 penner@0.1.3`, and removes the
// folder when done: nothing is added to the source tree.
//
// Sources of the values:
// - The 31 Penner curves come from tween-functions 1.2.0 (BSD licence; Robert Penner's 2001
//   equations, endpoint guards included), called as f(t, 0, 1, 1).
// - They are cross-checked against penner 0.1.3 (MIT licence), an independent port of the same
//   equations. The two agree exactly everywhere except where penner lost the endpoint guards
//   of its source: in-out expo at t = 0 and 1 (off by 2^-11), in-elastic at t = 0 and
//   out-elastic at t = 1 (off by 2^-11) and in-out elastic at t = 0 and 1 (off by 8.5e-5).
//   The table keeps the guarded values: 0 at t = 0 and 1 at t = 1.
// - Spring and punch are in neither package. They are computed below from their published
//   formulas, written out here independently of the C++ code:
//     spring(t) = (sin(pi t (0.2 + 2.5 t^3)) (1 - t)^2.2 + t) (1 + 1.2 (1 - t))
//     punch(t)  = 2^(-10 t) sin(2 pi t / 0.3) for 0 < t < 1, and 0 at t = 0 and t = 1.
//
// Constants, as in Penner's equations: back overshoot 1.70158 (in-out 1.70158 * 1.525);
// elastic amplitude 1, period 0.3 (in-out 0.45 per half); bounce factor 7.5625.

'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const PACKAGES = ['tween-functions@1.2.0', 'penner@0.1.3'];
const POINTS = 101;
// Cross-check differences at or below this are rounding, not disagreement.
const AGREE = 1e-12;

// Column order of the table, with the names the game's data uses.
const PENNER_CURVES = ['linear'];
for (const family of ['Quad', 'Cubic', 'Quart', 'Quint', 'Sine', 'Expo', 'Circ', 'Back',
  'Elastic', 'Bounce']) {
  for (const form of ['In', 'Out', 'InOut']) PENNER_CURVES.push(`ease${form}${family}`);
}

function spring(t) {
  const wobble = Math.sin(t * Math.PI * (0.2 + 2.5 * t * t * t)) * Math.pow(1 - t, 2.2);
  return (wobble + t) * (1 + 1.2 * (1 - t));
}

function punch(t) {
  if (t <= 0 || t >= 1) return 0;
  return Math.pow(2, -10 * t) * Math.sin((2 * Math.PI * t) / 0.3);
}

function installReferences() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'easing-ref-'));
  execFileSync('npm', ['install', '--no-save', '--no-package-lock', '--no-audit', '--no-fund',
    '--prefix', dir, ...PACKAGES], { stdio: ['ignore', 'ignore', 'inherit'] });
  const load = (name) => require(path.join(dir, 'node_modules', name));
  return { dir, reference: load('tween-functions'), crossCheck: load('penner') };
}

function main() {
  const { dir, reference, crossCheck } = installReferences();
  try {
    const ts = Array.from({ length: POINTS }, (_, i) => i / (POINTS - 1));
    const columns = PENNER_CURVES.map((name) => {
      const values = ts.map((t) => reference[name](t, 0, 1, 1));
      // Report where the second package disagrees with the first.
      ts.forEach((t, i) => {
        const other = crossCheck[name](t, 0, 1, 1);
        const diff = Math.abs(other - values[i]);
        if (diff > AGREE) {
          process.stderr.write(`${name} at t=${t}: tween-functions ${values[i]}, penner ${other}` +
            ` (differ by ${diff.toExponential(2)})\n`);
        }
      });
      return { name, values };
    });
    columns.push({ name: 'easeSpring', values: ts.map(spring) });
    columns.push({ name: 'punch', values: ts.map(punch) });

    const lines = [['t', ...columns.map((c) => c.name)].join(',')];
    ts.forEach((t, i) => lines.push([t, ...columns.map((c) => c.values[i])].join(',')));
    const out = path.join(__dirname, 'easing_table.csv');
    fs.writeFileSync(out, lines.join('\n') + '\n');
    process.stderr.write(`wrote ${columns.length} curves at ${POINTS} points to ${out}\n`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();
