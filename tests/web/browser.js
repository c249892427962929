// What the browser tests and the page's benchmark share: a static server of the page's own,
// and Debian's chromium or firefox-esr, headless, with no way out to the network.
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// Serves `directory` under the path `mount` on 127.0.0.1, nothing else, never cached; each
// request's path goes to `log`, and the files named in `missing` are answered 404. Resolves
// to {server, origin}.
function serve(directory, mount, log = () => {}, missing = []) {
  const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
  };
  const server = http.createServer((request, response) => {
    log(request.url);
    const name = request.url.startsWith(mount) ? request.url.slice(mount.length).split('?')[0] || 'index.html' : '';
    const file = path.join(directory, name);
    if (!name || name.includes('..') || missing.includes(name) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
    resolve({server, origin: `http://127.0.0.1:${server.address().port}`});
  }));
}

// A port nobody listens on: the browser's proxy, so that whatever it would fetch from
// elsewhere fails here at once, never reaching the network.
function closedPort() {
  return new Promise(resolve => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

function onPath(program) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir, program);
    if (fs.existsSync(file)) return file;
  }
  throw new Error(`${program} is not on PATH (make test installs it)`);
}

// Debian's chromium or firefox-esr (`engine`) at device pixel ratio `ratio`, with a profile of
// its own that close() removes; resize(page, css) gives a page's viewport a CSS size at its
// ratio. Chromium has the ratio as a HiDPI screen has it (emulating it in the viewport would
// leave devicePixelContentBoxSize in CSS pixels); Firefox through WebDriver BiDi, whose
// viewport's ratio is its own. toRatio(page, r, css) changes a page's ratio to one of `ratio`
// and `others` while it shows, as the user who moves the window to another screen does:
// chromium has a screen of each, side by side, and moves its window onto that one (its
// emulation changes the ratio and tells the page nothing); Firefox's viewport takes it.
async function launch(engine, ratio, others = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `tplot-${engine}-`));
  const proxy = await closedPort();
  let browser;
  let resize;
  let toRatio;
  if (engine === 'firefox') {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: onPath('firefox-esr'), headless: true, userDataDir: profile,
      defaultViewport: null,
      extraPrefsFirefox: {
        'layout.css.devPixelsPerPx': String(ratio), 'network.proxy.type': 1, 'network.proxy.http': '127.0.0.1',
        'network.proxy.http_port': proxy, 'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': proxy,
        'network.proxy.allow_hijacking_localhost': false, 'app.update.enabled': false,
      },
    });
    const ratios = new WeakMap();
    resize = (page, css) =>
      page.setViewport({width: css.width, height: css.height, deviceScaleFactor: ratios.get(page) ?? ratio});
    toRatio = (page, r, css) => {
      ratios.set(page, r);
      return resize(page, css);
    };
  } else {
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--proxy-server=http://127.0.0.1:${proxy}`,
    ];
    // The launch's ratio first, where the window opens; each 2000 device pixels wide.
    const screens = [ratio, ...others.filter(r => r !== ratio)];
    if (screens.length === 1)
      args.push(`--force-device-scale-factor=${ratio}`);
    else
      args.push('--screen-info=' + screens.map((r, i) => `{${2000 * i},0 2000x2000 devicePixelRatio=${r}}`).join(''));
    // Chromium's sandbox refuses to run as root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch(
        {executablePath: onPath('chromium'), headless: false, userDataDir: profile, args, defaultViewport: null});
    // Only the CSS size: the ratio stays the screen's. The override lasts as long as the
    // session that set it, so each page keeps its one.
    const sessions = new WeakMap();
    resize = async (page, css) => {
      if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
      await sessions.get(page).send('Emulation.setDeviceMetricsOverride',
                                    {width: css.width, height: css.height, deviceScaleFactor: 0, mobile: false});
    };
    toRatio = async (page, r) => {
      const screen = screens.indexOf(r);
      if (screen < 0) throw new Error(`no screen at ratio ${r}`);
      // A window's place is in device pixels over the ratio of the screen it is on.
      const now = await page.evaluate(() => devicePixelRatio);
      const session = await page.createCDPSession();
      const {windowId} = await session.send('Browser.getWindowForTarget');
      const at = Math.round((2000 * screen + 100) / now);
      await session.send('Browser.setWindowBounds', {windowId, bounds: {left: at, top: Math.round(100 / now)}});
      await session.detach();
    };
  }
  return {
    browser,
    resize,
    toRatio,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

module.exports = {serve, launch};
