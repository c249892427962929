// What the browser tests and the page's benchmark share: a static server of the page's own,
// and Debian's chromium, headless, with no way out to the network.
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// Serves `directory` under the path `mount` on 127.0.0.1, nothing else, never cached; each
// request's path goes to `log`. Resolves to {server, origin}.
function serve(directory, mount, log = () => {}) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    log(request.url);
    const name = request.url.startsWith(mount) ? request.url.slice(mount.length).split('?')[0] || 'index.html' : '';
    const file = path.join(directory, name);
    if (!name || name.includes('..') || !fs.existsSync(file)) {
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

// Chromium at device pixel ratio `ratio`, as a HiDPI screen has it (emulating it in the
// viewport would leave devicePixelContentBoxSize in CSS pixels), with a profile of its own
// that close() removes.
async function launch(ratio) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tplot-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--proxy-server=http://127.0.0.1:${await closedPort()}`,
    `--force-device-scale-factor=${ratio}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch(
      {executablePath: onPath('chromium'), headless: false, userDataDir: profile, args, defaultViewport: null});
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Gives the page's viewport this CSS size, and only that: the ratio stays the screen's. The
// override lasts as long as the session that set it, so each page keeps its one.
const sessions = new WeakMap();
async function resize(page, css) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send('Emulation.setDeviceMetricsOverride',
                                {width: css.width, height: css.height, deviceScaleFactor: 0, mobile: false});
}

module.exports = {serve, launch, resize};
