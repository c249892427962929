// The page (build/web) in Debian's chromium, headless, driven through puppeteer-core, at one
// device pixel ratio, each picture checked against the program's own prediction:
//   node browser_test.js --ratio R --page DIR --predict WEB_PREDICT --output DIR
// Starts its own server and browser, and ends both. TPLOT_WEB_SCREENSHOT=FILE.png keeps the
// screenshot taken after a click (at ratio 1).
'use strict';
const {describe, it, before, after} = require('node:test');
const assert = require('node:assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {parseArgs} = require('util');
const {serve, launch, resize} = require('./browser.js');
const {decodePng} = require('./png.js');

const {values: options} = parseArgs({
  options: {ratio: {type: 'string'}, page: {type: 'string'}, predict: {type: 'string'}, output: {type: 'string'}},
});
const ratio = Number(options.ratio);
const patience = 15000;  // generous: CI machines are slow, and each wait ends when its condition holds
// Served from a subdirectory, as the page must work from any.
const mount = '/some/where/tplot/';
const designed = {width: 862, height: 720};

// The page's requests as the server saw them, and what the browser reported.
const served = [];
const requests = [];
const errors = [];
const warnings = [];

// 0xRRGGBB pixels of the program's prediction after `steps` (WxH or 'click'), the window
// starting at its designed size.
function predicted(face, steps) {
  const out = path.join(options.output, `predicted-${process.pid}.ppm`);
  const run = spawnSync(options.predict, [out, face.toString(16), ...steps], {encoding: 'utf8'});
  assert.strictEqual(run.status, 0, run.stderr);
  const ppm = fs.readFileSync(out);
  fs.unlinkSync(out);
  const header = ppm.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const width = Number(header[1]);
  const height = Number(header[2]);
  const pixels = new Uint32Array(width * height);
  for (let i = 0, o = header[0].length; i < pixels.length; ++i, o += 3)
    pixels[i] = (ppm[o] << 16) | (ppm[o + 1] << 8) | ppm[o + 2];
  return {width, height, pixels};
}

function savePpm(file, image) {
  const body = Buffer.alloc(image.pixels.length * 3);
  image.pixels.forEach((p, i) => body.set([p >> 16, (p >> 8) & 255, p & 255], i * 3));
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${image.width} ${image.height}\n255\n`), body]));
}

// '' when the two are the same picture; else where they first differ and how many pixels do,
// with both pictures written to the output folder under `name`.
function mismatch(name, actual, expected) {
  const hex = p => '0x' + p.toString(16).padStart(6, '0');
  let text = '';
  if (actual.width !== expected.width || actual.height !== expected.height) {
    text = `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  } else {
    let count = 0;
    let first = -1;
    for (let i = 0; i < actual.pixels.length; ++i) {
      if (actual.pixels[i] !== expected.pixels[i]) {
        if (first < 0) first = i;
        ++count;
      }
    }
    if (count === 0) return '';
    const x = first % actual.width;
    const y = Math.floor(first / actual.width);
    text = `${count} pixels differ, the first at (${x}, ${y}): ${hex(actual.pixels[first])} vs ${hex(expected.pixels[first])}`;
  }
  const base = path.join(options.output, `ratio${ratio}-${name}`);
  savePpm(`${base}-actual.ppm`, actual);
  savePpm(`${base}-expected.ppm`, expected);
  return `${text} (pictures in ${base}-*.ppm)`;
}

// The canvas's pixels through getImageData: what the program put there, before the browser
// shows it.
async function canvasPixels(page) {
  const got = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return {width: canvas.width, height: canvas.height, data: btoa(text)};
  });
  const bytes = Buffer.from(got.data, 'base64');
  const pixels = new Uint32Array(got.width * got.height);
  for (let i = 0; i < pixels.length; ++i) pixels[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  return {width: got.width, height: got.height, pixels};
}

const device = css => ({width: Math.round(css.width * ratio), height: Math.round(css.height * ratio)});
const step = size => `${size.width}x${size.height}`;
const frames = page => page.evaluate(() => window.tplotFrames);
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

describe(`the page at devicePixelRatio ${ratio}`, () => {
  let server;
  let origin;
  let chromium;
  let browser;
  let face;  // the browser's ButtonFace, 0xRRGGBB

  before(async () => {
    fs.mkdirSync(options.output, {recursive: true});
    ({server, origin} = await serve(options.page, mount, url => served.push(url)));
    chromium = await launch(ratio);
    browser = chromium.browser;
  });

  after(async () => {
    if (chromium) await chromium.close();
    if (server) await new Promise(resolve => server.close(resolve));
  });

  // Waits until the canvas has the device size of `css` and a frame has been painted since
  // `after` frames.
  async function settled(page, css, after) {
    const size = device(css);
    await page.waitForFunction((w, h, n) => {
      const canvas = document.getElementById('canvas');
      return canvas.width === w && canvas.height === h && window.tplotFrames > n;
    }, {polling: 50, timeout: patience}, size.width, size.height, after);
  }

  // Resizes the viewport and waits for the frame that paints the canvas at its new size.
  async function resizeTo(page, css) {
    const before = await frames(page);
    await resize(page, css);
    await settled(page, css, before);
  }

  // A new page of the program, `css` large, after its first frame. Counts the animation
  // frames the page runs (tplotFrames), and `prepare` runs in it before any script of its own.
  async function open(css, prepare) {
    const page = await browser.newPage();
    page.on('request', r => requests.push(r.url()));
    page.on('pageerror', e => errors.push(`uncaught: ${e.message}`));
    page.on('console', m => {
      if (m.type() === 'error') errors.push(`console: ${m.text()}`);
      if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text());
    });
    await page.evaluateOnNewDocument(() => {
      window.tplotFrames = 0;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = callback => request(time => {
        callback(time);
        ++window.tplotFrames;
      });
    });
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await resize(page, css);
    await page.goto(origin + mount);
    await settled(page, css, 0);
    if (face === undefined) {
      face = await page.evaluate(() => {
        const probe = document.createElement('span');
        probe.style.color = 'ButtonFace';
        document.body.appendChild(probe);
        const [r, g, b] = getComputedStyle(probe).color.match(/\d+/g).map(Number);
        probe.remove();
        return (r << 16) | (g << 8) | b;
      });
    }
    return page;
  }

  // A left click in the middle of the canvas; resolves once the frame after it has run.
  async function click(page, css) {
    const before = await frames(page);
    await clickOnly(page, css);
    await page.waitForFunction(n => window.tplotFrames > n, {polling: 50, timeout: patience}, before);
  }
  const clickOnly = (page, css) => page.mouse.click(Math.floor(css.width / 2), Math.floor(css.height / 2));

  it('titles the tab, gives it the icon, sizes the canvas in device pixels and shows only the face before a click', async () => {
    const page = await open(designed);
    assert.strictEqual(await page.title(), 'T(x) = x / tan(x)');
    assert.strictEqual(await page.evaluate(() => devicePixelRatio), ratio);
    const shown = await canvasPixels(page);
    assert.deepStrictEqual({width: shown.width, height: shown.height}, device(designed));
    assert.ok(shown.pixels.every(p => p === face), `not all ButtonFace (0x${face.toString(16)})`);
    // The tab's icon is the program's, 32 x 32, drawn in more than one colour.
    const href = await page.evaluate(() => document.querySelector('link[rel~="icon"]').href);
    assert.match(href, /^data:image\/png;base64,/);
    const icon = decodePng(Buffer.from(href.slice(href.indexOf(',') + 1), 'base64'));
    assert.deepStrictEqual({width: icon.width, height: icon.height}, {width: 32, height: 32});
    assert.ok(new Set(icon.pixels).size > 1, 'the icon is one colour');
    await page.close();
  });

  it('draws a click as predicted for its size, in getImageData and in a screenshot, and a second alike',
     async () => {
       const page = await open(designed);
       await click(page, designed);
       const expected = predicted(face, [step(device(designed)), 'click']);
       const first = await canvasPixels(page);
       assert.strictEqual(mismatch('click', first, expected), '');

       // What a person sees: no margin, scroll bar or magnification around the canvas.
       const png = await page.screenshot({type: 'png'});
       assert.strictEqual(mismatch('click-screenshot', decodePng(png), expected), '');
       if (process.env.TPLOT_WEB_SCREENSHOT && ratio === 1) fs.writeFileSync(process.env.TPLOT_WEB_SCREENSHOT, png);

       await click(page, designed);
       assert.strictEqual(mismatch('second-click', await canvasPixels(page), first), '');
       await page.close();
     });

  it('makes the bitmap at the size of the first click and keeps it when the page grows', async () => {
    const page = await open(designed);
    const small = {width: 500, height: 400};
    await resizeTo(page, small);
    await click(page, small);
    const clicked = [step(device(designed)), step(device(small)), 'click'];
    assert.strictEqual(mismatch('resized-click', await canvasPixels(page), predicted(face, clicked)), '');

    const large = {width: 900, height: 800};
    await resizeTo(page, large);
    const enlarged = predicted(face, [...clicked, step(device(large))]);
    assert.strictEqual(mismatch('enlarged', await canvasPixels(page), enlarged), '');
    await page.close();
  });

  it('shows a handler\'s error in the dialog over the canvas and goes on once it is closed', async () => {
    // A heap the page cannot grow (a browser that grants no more memory): a bitmap larger
    // than its 16 MiB cannot be made, which the click handler reports.
    const limited = () => {
      window.Module = {wasmMemory: new WebAssembly.Memory({initial: 256, maximum: 256})};
    };
    const big = {width: Math.ceil(2100 / ratio), height: Math.ceil(2100 / ratio)};
    const page = await open(big, limited);
    await clickOnly(page, big);
    await page.waitForFunction(() => document.getElementById('message').open, {polling: 50, timeout: patience});
    const dialog = await page.evaluate(() => {
      const d = document.getElementById('message');
      return {open: d.open, modal: d.matches(':modal'), title: d.querySelector('h1').textContent,
              text: d.querySelector('p').textContent};
    });
    assert.deepStrictEqual(dialog, {open: true, modal: true, title: 'tplot', text: 'Out of memory.'});
    assert.ok(warnings.includes('tplot: Out of memory.'), `stderr's line not in the console: ${warnings}`);
    // The canvas keeps showing its scene, and a click on it meanwhile reaches nothing.
    const shown = await canvasPixels(page);
    assert.ok(shown.pixels.every(p => p === face), 'the canvas no longer shows the face');
    await page.mouse.click(10, 10);
    assert.ok(await page.evaluate(() => document.getElementById('message').open));

    await page.click('#message button');
    await page.waitForFunction(() => !document.getElementById('message').open, {polling: 50, timeout: patience});
    const fits = {width: 600, height: 500};
    await resizeTo(page, fits);
    await click(page, fits);
    // The failed click made no bitmap: the one that fits is the first, as if it came first.
    const expected = predicted(face, [step(device(fits)), 'click']);
    assert.strictEqual(mismatch('after-error', await canvasPixels(page), expected), '');
    await page.close();
  });

  it('runs no animation frame while nothing changes, none for a right click or a release outside, one per click', async () => {
    const page = await open(designed);
    const idle = await frames(page);
    await sleep(1000);
    assert.strictEqual(await frames(page), idle, 'frames ran on an idle page');
    // Only the left button clicks: the right one draws nothing, so nothing is painted.
    await page.mouse.click(designed.width / 2, designed.height / 2, {button: 'right'});
    await sleep(500);
    assert.strictEqual(await frames(page), idle, 'a right click painted');
    // A press on the canvas released outside the page is no click.
    await page.mouse.move(designed.width / 2, designed.height / 2);
    await page.mouse.down();
    await page.mouse.move(designed.width + 40, designed.height / 2);
    await page.mouse.up();
    await sleep(500);
    assert.strictEqual(await frames(page), idle, 'a press released outside painted');
    await click(page, designed);
    await sleep(1000);
    assert.strictEqual(await frames(page), idle + 1);
    await page.close();
  });

  it('says, opened from the disk, that it has to be served', async () => {
    // No listeners of open(): from a file the browser refuses the module, and says so.
    const page = await browser.newPage();
    await page.goto('file://' + path.resolve(options.page, 'index.html'));
    const dialog = await page.evaluate(() => {
      const d = document.getElementById('message');
      return {open: d.open, text: d.querySelector('p').textContent};
    });
    assert.deepStrictEqual(
        dialog, {open: true, text: 'tplot cannot start from a file: serve this folder over HTTP (make run-web does).'});
    await page.close();
  });

  it('asked nothing of another origin and threw nothing', () => {
    assert.ok(requests.length > 0);
    const elsewhere = requests.filter(url => !url.startsWith(origin + '/') && !url.startsWith('data:'));
    assert.deepStrictEqual(elsewhere, []);
    // Every path relative to the page: nothing outside its folder.
    assert.deepStrictEqual(served.filter(url => !url.startsWith(mount)), []);
    assert.deepStrictEqual(errors, []);
  });
});
