// The page (build/web) in Debian's chromium or firefox-esr, headless, driven through
// puppeteer-core, at one device pixel ratio, each picture checked against the program's own
// prediction:
//   node browser_test.js --browser chromium|firefox --ratio R --page DIR --predict WEB_PREDICT --output DIR
// Starts its own server and browser, and ends both. What does not depend on the screen's ratio
// (emulation, a change of ratio, starting, accessibility) runs at ratio 1 only. TPLOT_WEB_SCREENSHOT=FILE.png
// keeps the screenshot taken after a click (in chromium at ratio 1).
'use strict';
const {describe, it, before, after} = require('node:test');
const assert = require('node:assert');
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {parseArgs} = require('util');
const {serve, launch} = require('./browser.js');
const {decodePng} = require('./png.js');

const {values: options} = parseArgs({
  options: {
    browser: {type: 'string'}, ratio: {type: 'string'}, page: {type: 'string'}, predict: {type: 'string'},
    output: {type: 'string'},
  },
});
const engine = options.browser;
const ratio = Number(options.ratio);
const chromiumOnly = {skip: engine !== 'chromium' && 'only chromium can'};
const ratioFree = {skip: ratio !== 1 && 'the same at every ratio: run at ratio 1'};
const both = (...conditions) => ({skip: conditions.map(c => c.skip).find(Boolean) || false});
const caption = 'T(x) = x / tan(x)';
const patience = 15000;  // generous: CI machines are slow, and each wait ends when its condition holds
// Served from a subdirectory, as the page must work from any.
const mount = '/some/where/tplot/';
const designed = {width: 862, height: 720};

// The page's requests as the server saw them, and what the browser reported.
const served = [];
const requests = [];
const errors = [];
const warnings = [];
const origins = [];  // the test's servers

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
  const base = path.join(options.output, `${engine}-ratio${ratio}-${name}`);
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

const device = (css, r = ratio) => ({width: Math.round(css.width * r), height: Math.round(css.height * r)});
const step = size => `${size.width}x${size.height}`;
const frames = page => page.evaluate(() => window.tplotFrames);
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

describe(`the page in ${engine} at devicePixelRatio ${ratio}`, () => {
  let server;
  let origin;
  let chromium;
  let browser;
  let face;  // the browser's ButtonFace, 0xRRGGBB

  before(async () => {
    fs.mkdirSync(options.output, {recursive: true});
    ({server, origin} = await serve(options.page, mount, url => served.push(url)));
    origins.push(origin);
    chromium = await launch(engine, ratio, [1, 1.5, 2]);
    browser = chromium.browser;
  });

  after(async () => {
    if (chromium) await chromium.close();
    if (server) {
      server.closeAllConnections();
      await new Promise(resolve => server.close(resolve));
    }
  });

  const resize = (page, css) => chromium.resize(page, css);

  // Waits until the canvas has the device size of `css` (at `r`) and a frame has been painted
  // since `after` frames.
  async function settled(page, css, after, r = ratio) {
    const size = device(css, r);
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
  async function open(css, prepare, {origin: at = origin} = {}) {
    const page = await fresh(prepare);
    await resize(page, css);
    await page.goto(at + mount);
    await settled(page, css, 0);
    if (face === undefined) face = await buttonFace(page);
    return page;
  }

  // A new page with the listeners and counter of open(), not yet loaded.
  async function fresh(prepare) {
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
    return page;
  }

  const buttonFace = page => page.evaluate(() => {
    const probe = document.createElement('span');
    probe.style.color = 'ButtonFace';
    document.body.appendChild(probe);
    const [r, g, b] = getComputedStyle(probe).color.match(/\d+/g).map(Number);
    probe.remove();
    return (r << 16) | (g << 8) | b;
  });

  // The dialog as the user meets it: open, modal, its heading naming it, what it says, and
  // whether it holds the focus.
  const dialogState = page => page.evaluate(() => {
    const d = document.getElementById('message');
    const labels = (d.getAttribute('aria-labelledby') || '').split(' ').map(id => document.getElementById(id));
    return {
      open: d.open, modal: d.matches(':modal'), name: labels.map(l => l && l.textContent).join(' '),
      title: d.querySelector('h1').textContent, text: d.querySelector('p').textContent,
      focused: d.contains(document.activeElement),
    };
  });
  const messageOpen = page =>
    page.waitForFunction(() => document.getElementById('message').open, {polling: 50, timeout: patience});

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
       if (process.env.TPLOT_WEB_SCREENSHOT && ratio === 1 && engine === 'chromium') fs.writeFileSync(process.env.TPLOT_WEB_SCREENSHOT, png);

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

  // A click that cannot be shown, each as the desktop's box says it: the dialog over the canvas,
  // the canvas still showing its scene, no click reaching it meanwhile, and the next click that
  // fits drawn as if it came first (the failed one made no bitmap).
  const failures = [
    // A heap the page cannot grow (a browser that grants no more memory), 16 MiB: a bitmap
    // larger than it; and one that fits, whose copy for the canvas does not (2 x 10 MB).
    {name: 'a bitmap larger than the heap', device: 2100, memory: 256},
    {name: 'a bitmap whose canvas copy does not fit the heap', device: 1600, memory: 256},
  ];
  for (const failure of failures) {
    it(`shows ${failure.name} in the dialog over the canvas and goes on once it is closed`, async () => {
      const limited = pages => {
        window.Module = {wasmMemory: new WebAssembly.Memory({initial: pages, maximum: pages})};
      };
      const big = {width: Math.ceil(failure.device / ratio), height: Math.ceil(failure.device / ratio)};
      const page = await open(big, `(${limited})(${failure.memory})`);
      await clickOnly(page, big);
      await messageOpen(page);
      await outOfMemoryShownThenGoesOn(page, {width: 600, height: 500});
    });
  }

  // The dialog of "Out of memory." open; it is closed with its button, the page resized to
  // `fits` and clicked, which draws the prediction for a first click at that size.
  async function outOfMemoryShownThenGoesOn(page, fits, r = ratio) {
    assert.deepStrictEqual(await dialogState(page),
                           {open: true, modal: true, name: 'tplot', title: 'tplot', text: 'Out of memory.', focused: true});
    assert.ok(warnings.includes('tplot: Out of memory.'), `stderr's line not in the console: ${warnings}`);
    if (r === ratio) {
      const shown = await canvasPixels(page);
      assert.ok(shown.pixels.every(p => p === face), 'the canvas no longer shows the face');
    }
    await page.mouse.click(10, 10);
    assert.ok(await page.evaluate(() => document.getElementById('message').open));

    await page.click('#message button');
    await page.waitForFunction(() => !document.getElementById('message').open, {polling: 50, timeout: patience});
    assert.ok(await page.evaluate(() => document.activeElement === document.getElementById('canvas')),
              'the focus did not return to the canvas');
    if (r === ratio) {
      await resizeTo(page, fits);
    } else {
      const before = await frames(page);
      await page.setViewport({...fits, deviceScaleFactor: r});
      await settled(page, fits, before, Math.min(r, 8));
      assert.strictEqual(await page.evaluate(() => devicePixelRatio), r);
    }
    await click(page, fits);
    const expected = predicted(face, [step(device(fits, Math.min(r, 8))), 'click']);
    assert.strictEqual(mismatch('after-error', await canvasPixels(page), expected), '');
    await page.close();
  }

  it('shows a canvas beyond the browser\'s limit in the dialog and as a failed click, and takes a ratio beyond 8 as 8',
     ratioFree, async () => {
       // 100000 device pixels wide: more than either browser makes a canvas.
       const page = await fresh();
       const wide = {width: 12500, height: 10};
       await page.setViewport({...wide, deviceScaleFactor: 8});
       await page.goto(origin + mount);
       await page.waitForFunction(() => window.tplotFrames > 0, {polling: 50, timeout: patience});
       if (face === undefined) face = await buttonFace(page);
       // The page cannot be shown at that size: said in the dialog, as a desktop's box says it.
       await messageOpen(page);
       const cannot = 'showing the window failed: the browser cannot make a canvas of 100000 x 80 pixels';
       assert.strictEqual((await dialogState(page)).text, cannot);
       assert.ok(warnings.includes(`tplot: ${cannot}`), `stderr's line not in the console: ${warnings}`);
       await page.click('#message button');
       // Closed once its close event has run, which gives the canvas back its focus and its clicks.
       await page.waitForFunction(
           () => !document.getElementById('message').open && document.activeElement === document.getElementById('canvas'),
           {polling: 50, timeout: patience});
       await clickOnly(page, {width: 400, height: 10});
       await messageOpen(page);
       // Then ratio 50 in a small viewport: the canvas is its CSS size times 8, and so is the
       // picture.
       await outOfMemoryShownThenGoesOn(page, {width: 20, height: 15}, 50);
     });

  it('draws in device pixels under emulation and follows a ratio changed after load', ratioFree, async () => {
    const page = await fresh();
    const css = {width: 431, height: 360};
    await page.setViewport({...css, deviceScaleFactor: 2});
    await page.goto(origin + mount);
    await settled(page, css, 0, 2);
    if (face === undefined) face = await buttonFace(page);
    await click(page, css);
    assert.strictEqual(mismatch('emulated-2', await canvasPixels(page), predicted(face, ['862x720', 'click'])), '');
    // Ratio 3 now: the canvas takes the new size and the picture is drawn anew at it
    // (chromium's emulation says so to no event, so by the next press at the latest).
    await page.setViewport({...css, deviceScaleFactor: 3});
    const before = await frames(page);
    await clickOnly(page, css);
    await settled(page, css, before, 3);
    const expected = predicted(face, ['1293x1080', 'click', 'click']);
    assert.strictEqual(mismatch('emulated-3', await canvasPixels(page), expected), '');
    await page.close();
  });

  // A new ratio (the window moved to another screen) is no resize: at once, with no click, the
  // canvas shows the picture that the same clicks and resizes give at that ratio, drawn anew in
  // its device pixels, and a later click draws as there. Each case starts at `start` in the
  // designed CSS size; a step is a click, a CSS size, or a new ratio, after which the canvas is
  // checked. Sizes whole in device pixels at every ratio here, so that none is rounded.
  const small = {width: 500, height: 400};
  const large = {width: 900, height: 800};
  const rescales = [
    {name: 'a click at 1, then 2', start: 1, steps: ['click', 2]},
    {name: 'a click at 2, then 1.5, then 1', start: 2, steps: ['click', 1.5, 1]},
    {name: 'clicks before and after a resize, then 2, then 1.5', start: 1, steps: ['click', small, 'click', 2, 1.5]},
    // The bitmap keeps the size of the first click, in CSS pixels, at the new ratio.
    {name: 'a click, the page enlarged, then 2', start: 1.5, steps: [small, 'click', large, 2]},
    {name: 'a new ratio before any click', start: 1, steps: [2]},
  ];
  rescales.forEach((c, i) => {
    it(`redraws on a new ratio, with no click: ${c.name}`, ratioFree, async () => {
      const page = await fresh();
      let css = designed;
      let r = c.start;
      try {
        await chromium.toRatio(page, r, css);
        await resize(page, css);
        await page.goto(origin + mount);
        await settled(page, css, 0, r);
        if (face === undefined) face = await buttonFace(page);
        // The steps so far, as the program's prediction takes them at ratio `at`.
        const done = [];
        const steps = at => [step(device(designed, at)), ...done.map(s => (s === 'click' ? s : step(device(s, at))))];
        for (const s of [...c.steps, 'click']) {
          const before = await frames(page);
          if (s === 'click') {
            await click(page, css);
            done.push(s);
          } else if (typeof s === 'number') {
            await chromium.toRatio(page, s, css);
            await page.waitForFunction(x => devicePixelRatio === x, {polling: 50, timeout: patience}, s);
            r = s;
            await settled(page, css, before, r);
          } else {
            await resize(page, s);
            css = s;
            await settled(page, css, before, r);
            done.push(s);
          }
          if (s !== 'click' && typeof s !== 'number') continue;
          const shown = await canvasPixels(page);
          assert.strictEqual(mismatch(`rescale${i}-${done.length}-${r}`, shown, predicted(face, steps(r))), '');
        }
      } finally {
        // Chromium's pages share the one window: back to the screen the other tests expect.
        await chromium.toRatio(page, ratio, css);
        await page.close();
      }
    });
  });

  it('draws a tap on an emulated phone in its device pixels', both(chromiumOnly, ratioFree), async () => {
    const {KnownDevices} = require('puppeteer-core');
    const phone = KnownDevices['Pixel 5'];
    const page = await fresh();
    await page.emulate(phone);
    await page.goto(origin + mount);
    const css = {width: phone.viewport.width, height: phone.viewport.height};
    const r = phone.viewport.deviceScaleFactor;
    await settled(page, css, 0, r);
    if (face === undefined) face = await buttonFace(page);
    // A pinch (two fingers spreading) draws nothing: no frame, the description unchanged.
    const idle = await frames(page);
    const session = await page.createCDPSession();
    await session.send('Input.synthesizePinchGesture',
                       {x: css.width / 2, y: css.height / 2, scaleFactor: 2, gestureSourceType: 'touch'});
    await sleep(300);
    assert.strictEqual(await frames(page), idle, 'a pinch painted');
    assert.match((await canvasSays(page)).description, /^Nothing is drawn yet/);
    const before = await frames(page);
    await page.touchscreen.tap(css.width / 2, css.height / 2);
    await page.waitForFunction(n => window.tplotFrames > n, {polling: 50, timeout: patience}, before);
    assert.strictEqual(mismatch('phone', await canvasPixels(page), predicted(face, [step(device(css, r)), 'click'])), '');
    // A pinch zooms the page as anywhere else; a tap is taken at once, unhighlighted.
    const style = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('canvas'));
      return {touch: s.touchAction, highlight: s.webkitTapHighlightColor,
              viewport: document.querySelector('meta[name=viewport]').content};
    });
    assert.deepStrictEqual(style, {touch: 'manipulation', highlight: 'rgba(0, 0, 0, 0)',
                                   viewport: 'width=device-width, initial-scale=1'});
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
    // A press on the canvas released outside the page is no click (only chromium's pointer
    // leaves the viewport).
    if (engine === 'chromium') {
      await page.mouse.move(designed.width / 2, designed.height / 2);
      await page.mouse.down();
      await page.mouse.move(designed.width + 40, designed.height / 2);
      await page.mouse.up();
      await sleep(500);
      assert.strictEqual(await frames(page), idle, 'a press released outside painted');
    }
    await click(page, designed);
    await sleep(1000);
    assert.strictEqual(await frames(page), idle + 1);
    await page.close();
  });

  it('from the disk, runs where the browser loads its files, and else says to serve it over HTTP', ratioFree,
     async () => {
       // No listeners of open(): from a file chromium refuses the module, and the page says so.
       const page = await browser.newPage();
       await page.goto('file://' + path.resolve(options.page, 'index.html'));
       if (engine === 'chromium') {
         await messageOpen(page);
         const dialog = await dialogState(page);
         assert.strictEqual(dialog.title, 'tplot');
         assert.match(dialog.text, /Serve this folder over HTTP/);
         assert.match(dialog.text, /\n {4}python3 -m http\.server\n/);
       } else {
         // Firefox loads them: no message, and a click draws.
         await page.waitForFunction(() => document.getElementById('canvas').width > 0 && window.Module.calledRun,
                                    {polling: 50, timeout: patience});
         await page.mouse.click(100, 100);
         await page.waitForFunction(() => /^The curve/.test(document.getElementById('description').textContent),
                                    {polling: 50, timeout: patience});
         assert.strictEqual((await dialogState(page)).open, false);
       }
       await page.close();
     });

  for (const file of ['tplot.wasm', 'tplot.js']) {
    it(`names the file and the HTTP status when ${file} is missing`, ratioFree, async () => {
      const missing = await serve(options.page, mount, () => {}, [file]);
      origins.push(missing.origin);
      const uncaught = [];
      const asked = [];  // by the page, not its service worker, which fails to cache its files
      const page = await browser.newPage();
      page.on('pageerror', e => uncaught.push(e.message));
      page.on('request', r => asked.push(new URL(r.url()).pathname));
      await page.goto(missing.origin + mount);
      await messageOpen(page);
      const dialog = await dialogState(page);
      assert.deepStrictEqual({title: dialog.title, text: dialog.text},
                             {title: 'tplot', text: `tplot could not start: ${file}: HTTP 404 Not Found.`});
      assert.strictEqual(await page.title(), caption);
      // The module once: Emscripten's own fetch, which would ask again, is not made.
      if (file === 'tplot.wasm') assert.deepStrictEqual(asked.filter(url => url.endsWith(file)), [mount + file]);
      assert.deepStrictEqual(uncaught, []);
      await page.close();
      missing.server.closeAllConnections();  // the browser's, kept alive
      await new Promise(resolve => missing.server.close(resolve));
    });
  }

  it('says a browser without WebAssembly cannot run it', ratioFree, async () => {
    const page = await fresh(() => { delete window.WebAssembly; });
    await page.goto(origin + mount);
    await messageOpen(page);
    assert.match((await dialogState(page)).text, /^tplot needs a browser that runs WebAssembly/);
    errors.length = 0;  // what the module says of it in the console is expected here
    await page.close();
  });

  it('with JavaScript off, is titled with the caption and says what it needs', both(chromiumOnly, ratioFree),
     async () => {
       const page = await browser.newPage();
       await page.setJavaScriptEnabled(false);
       await page.goto(origin + mount);
       assert.strictEqual(await page.title(), caption);
       // The icon too, with no script to set it.
       assert.match(await page.$eval('link[rel~=icon]', l => l.href), /\/icon-192\.png$/);
       const note = await page.$eval('noscript p', p => ({text: p.innerText, shown: p.getClientRects().length > 0}));
       assert.ok(note.shown, 'the note is not shown');
       assert.match(note.text, /needs JavaScript/);
       await page.close();
     });

  // What assistive technology meets: the canvas an image named with the caption, described,
  // focusable; what axe-core finds on the page (none of its rules broken).
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  async function axeViolations(page) {
    await page.evaluate(axeSource);
    return page.evaluate(async () => {
      const result = await window.axe.run(document);
      return result.violations.map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
    });
  }
  const canvasSays = page => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {role: c.getAttribute('role'), name: c.getAttribute('aria-label'), tabIndex: c.tabIndex,
            description: document.getElementById(c.getAttribute('aria-describedby')).textContent.trim()};
  });

  it('is reached with Tab, draws on Enter and on Space, and tells what it shows; axe finds nothing', ratioFree,
     async () => {
       const page = await open(designed);
       const before = await canvasSays(page);
       assert.deepStrictEqual({...before, description: undefined}, {role: 'img', name: caption, tabIndex: 0, description: undefined});
       assert.match(before.description, /^Nothing is drawn yet\. Click the picture, or press Enter or Space/);
       assert.deepStrictEqual(await axeViolations(page), []);

       await page.keyboard.press('Tab');
       const focus = await page.evaluate(() => {
         const c = document.getElementById('canvas');
         return {focused: document.activeElement === c, visible: c.matches(':focus-visible'),
                 outline: getComputedStyle(c).outlineStyle};
       });
       assert.deepStrictEqual(focus, {focused: true, visible: true, outline: 'solid'});
       const expected = predicted(face, [step(device(designed)), 'click']);
       for (const key of ['Enter', ' ']) {
         const n = await frames(page);
         await page.keyboard.press(key);
         await page.waitForFunction(k => window.tplotFrames > k, {polling: 50, timeout: patience}, n);
         assert.strictEqual(mismatch(`key-${key}`, await canvasPixels(page), expected), '', key);
       }
       const after = await canvasSays(page);
       assert.match(after.description, /^The curve of T\(x\) = x \/ tan\(x\) for x from 0 to 0\.6·π.*55 pairs of dots/);
       assert.deepStrictEqual(await axeViolations(page), []);
       await page.close();
     });

  it('names the dialog by its heading, gives it the focus and takes it back to the canvas; axe finds nothing',
     ratioFree, async () => {
       // 1600 x 1600 pixels in a heap of 16 MiB: the bitmap fits, its copy does not.
       const page = await open({width: 1600, height: 1600},
                               () => { window.Module = {wasmMemory: new WebAssembly.Memory({initial: 256, maximum: 256})}; });
       await page.keyboard.press('Tab');
       await page.keyboard.press('Enter');
       await messageOpen(page);
       const dialog = await dialogState(page);
       assert.deepStrictEqual({name: dialog.name, focused: dialog.focused}, {name: 'tplot', focused: true});
       assert.deepStrictEqual(await axeViolations(page), []);
       await page.keyboard.press('Enter');
       await page.waitForFunction(() => !document.getElementById('message').open, {polling: 50, timeout: patience});
       assert.ok(await page.evaluate(() => document.activeElement === document.getElementById('canvas')));
       await page.close();
     });

  // A server of the test's own for the page in `directory`, to be stopped (the browser's kept-alive
  // connections with it).
  async function ownServer(directory) {
    const own = await serve(directory, mount);
    origins.push(own.origin);
    own.stop = () => {
      own.server.closeAllConnections();
      return new Promise(resolve => own.server.close(resolve));
    };
    return own;
  }
  // Resolves once the page's service worker controls it and has cached its files.
  const controlled = page => page.waitForFunction(async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null && (await caches.keys()).length > 0;
  }, {polling: 100, timeout: patience});
  const cacheNames = page => page.evaluate(async () => (await caches.keys()).map(k => k.split(' ').pop()));

  it('is installable: the manifest\'s icons load at the sizes they claim, chromium finds nothing missing', ratioFree,
     async () => {
       // In the browser's own profile: chromium treats a fresh context as incognito.
       const page = await open(designed);
       const manifest = await page.evaluate(async () => {
         const link = document.querySelector('link[rel=manifest]');
         const m = await (await fetch(link.href)).json();
         const icons = [];
         for (const icon of m.icons) {
           const bitmap = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
           icons.push({claimed: icon.sizes, loaded: `${bitmap.width}x${bitmap.height}`, purpose: icon.purpose});
         }
         return {name: m.name, short: m.short_name, start: m.start_url, scope: m.scope, display: m.display,
                 theme: m.theme_color, background: m.background_color, icons,
                 meta: document.querySelector('meta[name=theme-color]').content};
       });
       assert.deepStrictEqual({...manifest, icons: undefined}, {
         name: caption, short: 'tplot', start: './', scope: './', display: 'standalone', theme: '#f0f0f0',
         background: '#f0f0f0', icons: undefined, meta: '#f0f0f0',
       });
       assert.deepStrictEqual(manifest.icons.map(i => i.claimed), manifest.icons.map(i => i.loaded));
       assert.deepStrictEqual(manifest.icons.map(i => `${i.loaded} ${i.purpose}`),
                              ['192x192 any', '512x512 any', '512x512 maskable']);
       if (engine === 'chromium') {
         await controlled(page);
         const session = await page.createCDPSession();
         const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
         assert.deepStrictEqual(installabilityErrors, []);
       }
       await page.close();
     });

  it('starts and draws with the server gone, once visited', ratioFree, async () => {
    const own = await ownServer(options.page);
    const page = await open(designed, undefined, {origin: own.origin});
    await controlled(page);
    await own.stop();
    await page.reload();
    await settled(page, designed, 0);
    await click(page, designed);
    assert.strictEqual(mismatch('offline', await canvasPixels(page), predicted(face, [step(device(designed)), 'click'])),
                       '');
    await page.close();
  });

  it('takes a new build at the next visit, its cache replacing the old one', ratioFree, async () => {
    const copy = fs.mkdtempSync(path.join(options.output, 'rebuilt-'));
    for (const f of fs.readdirSync(options.page)) fs.copyFileSync(path.join(options.page, f), path.join(copy, f));
    const own = await ownServer(copy);
    const page = await open(designed, undefined, {origin: own.origin});
    await controlled(page);
    const [old] = await cacheNames(page);
    assert.match(old, /^[0-9a-f]{16}$/);
    // The rebuilt page: another build's name in its worker, and a mark in its page.
    const worker = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(copy, 'sw.js'), worker.replace(old, 'rebuilt000000000'));
    const html = fs.readFileSync(path.join(copy, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(copy, 'index.html'), html.replace('<head>', '<head>\n<meta name="rebuilt" content="yes">'));
    await page.reload();
    await page.waitForFunction(async () => (await caches.keys()).map(k => k.split(' ').pop()).join() === 'rebuilt000000000',
                               {polling: 100, timeout: patience});
    await page.reload();
    await settled(page, designed, 0);
    assert.ok(await page.evaluate(() => document.querySelector('meta[name=rebuilt]') !== null), 'the old page still');
    await page.close();
    await own.stop();
    fs.rmSync(copy, {recursive: true, force: true});
  });

  it('asked nothing of another origin and threw nothing', () => {
    assert.ok(requests.length > 0);
    const elsewhere = requests.filter(url => !origins.some(o => url.startsWith(o + '/')) && !url.startsWith('data:'));
    assert.deepStrictEqual(elsewhere, []);
    // Every path relative to the page: nothing outside its folder.
    assert.deepStrictEqual(served.filter(url => !url.startsWith(mount)), []);
    assert.deepStrictEqual(errors, []);
  });
});
