// make bench's rows for the page: its size gzip-compressed, the first frame and clicks, each
// beside the minimal Emscripten canvas page (bench/web/minimal.cpp) of the same size, the two
// measured in turn, run by run, in headless chromium at device pixel ratio 1, then at 2 (the
// clicks only: a HiDPI screen's four times the pixels):
//   node bench/web/measure.js RUNS CLICKS PAGE_DIR MINIMAL_DIR
// Times are read in the page: a frame ends at the first task after the animation frame that
// drew into the canvas, when the browser has painted it; the first frame counts from the
// start of navigation, a click from its release.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {serve, launch} = require('../../tests/web/browser.js');

const [runs, clicks] = process.argv.slice(2, 4).map(Number);
const pages = [{directory: process.argv[4]}, {directory: process.argv[5]}];
const size = {width: 862, height: 720};
const patience = 15000;

const median = samples => {
  const v = [...samples].sort((a, b) => a - b);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
};

// | what | n | median | min | max | unit | ratio |, as bench/stats.h prints them.
function row(what, samples, unit, ratio = '') {
  const num = x => x.toFixed(3).padStart(10);
  console.log(`| ${what.padEnd(44)} | ${String(samples.length).padStart(3)} | ${num(median(samples))} | ` +
              `${num(Math.min(...samples))} | ${num(Math.max(...samples))} | ${unit.padEnd(4)} | ${ratio} |`);
}
// "1.23x <of> (target <= 1.5x: met)", without the parenthesis when there is no target.
function ratio(a, b, of, target) {
  const r = median(a) / median(b);
  return `${r.toFixed(2)}x ${of}` + (target ? ` (target <= ${target.toFixed(1)}x: ${r <= target ? 'met' : 'MISSED'})` : '');
}
// A row of tplot's beside the floor's.
function rows(what, unit, ours, floor, target) {
  row(`${what}, tplot`, ours, unit, ratio(ours, floor, 'the minimal page', target));
  row(`  floor: minimal Emscripten canvas page`, floor, unit);
}

// Every draw into the page's canvas (not the tab icon's, say) marks the end of its frame, once
// per frame; the first frame to end after a release is the click's.
function instrument() {
  const times = (window.tplotBench = {first: 0, clicks: []});
  let pending = false;
  let released = 0;
  for (const name of ['putImageData', 'fillRect']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function(...args) {
      if (!pending && this.canvas.id === 'canvas') {
        pending = true;
        setTimeout(() => {
          pending = false;
          const now = performance.now();
          if (!times.first) times.first = now;
          if (released) times.clicks.push(now - released);
          released = 0;
        }, 0);
      }
      return draw.apply(this, args);
    };
  }
  addEventListener('mouseup', e => {
    released = e.timeStamp;
  }, true);
}

async function main() {
  const ratios = [1, 2];
  for (const p of pages) {
    p.bytes = fs.readdirSync(p.directory).reduce(
        (sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(p.directory, f)), {level: 9}).length, 0);
    ({server: p.server, origin: p.origin} = await serve(p.directory, '/'));
    for (const r of ratios) p[r] = {first: [], firstClick: [], click: []};
  }
  try {
    for (const r of ratios) {
      const chromium = await launch('chromium', r);
      try {
        const until = (page, condition, n) => page.waitForFunction(condition, {polling: 10, timeout: patience}, n);
        for (let run = 0; run < runs; ++run) {
          for (const p of pages) {
            // A context of its own: nothing compiled or cached from the run before.
            const context = await chromium.browser.createBrowserContext();
            const page = await context.newPage();
            await page.evaluateOnNewDocument(instrument);
            await chromium.resize(page, size);
            await page.goto(p.origin + '/');
            await until(page, () => window.tplotBench.first > 0);
            for (let k = 1; k <= clicks; ++k) {
              await page.mouse.click(size.width / 2, size.height / 2);
              await until(page, n => window.tplotBench.clicks.length >= n, k);
            }
            const t = await page.evaluate(() => window.tplotBench);
            p[r].first.push(t.first);
            p[r].firstClick.push(t.clicks[0]);
            p[r].click.push(...t.clicks.slice(1));
            await context.close();
          }
        }
      } finally {
        await chromium.close();
      }
    }
  } finally {
    for (const p of pages) p.server.close();
  }

  const [tplot, floor] = pages;
  const kb = b => [b / 1000];
  row('page size, gzip-compressed, tplot', kb(tplot.bytes), 'kB',
      `${ratio(kb(tplot.bytes), kb(floor.bytes), 'the minimal page')}; ` +
          `target <= 200 kB: ${tplot.bytes <= 200000 ? 'met' : 'MISSED'}`);
  row('  floor: minimal Emscripten canvas page', kb(floor.bytes), 'kB');
  const at = `${size.width}x${size.height}`;
  rows(`page: navigation -> first frame, ${at}`, 'ms', tplot[1].first, floor[1].first, 1.5);
  for (const r of ratios) {
    const where = r === 1 ? at : `${at} at ratio ${r}`;
    rows(`page: first click, ${where}`, 'ms', tplot[r].firstClick, floor[r].firstClick, 1.5);
    if (clicks > 1) rows(`page: later clicks, ${where}`, 'ms', tplot[r].click, floor[r].click);
  }
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});
