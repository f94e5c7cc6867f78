// The real binary: no display, the main window under Xvfb, the main thread, closing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { binaryPath, startApp } from './harness.mjs';

const run = promisify(execFile);

function runWithoutDisplay() {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  return new Promise((resolve, reject) => {
    const child = spawn(binaryPath(), [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', reject);
    child.on('exit', (code, signal) => resolve({ code, signal, stderr }));
  });
}

test('without a display the start-up fails with code 101 and says why', async () => {
  const { code, signal, stderr } = await runWithoutDisplay();
  assert.equal(signal, null, 'no crash');
  assert.equal(code, 101);
  assert.match(stderr, /cannot open a display/);
});

test('the main window: title, size, start page, main thread, exit 0 on close', async () => {
  const app = await startApp();
  try {
    const window = await app.findWindow('Lorvan Dictionary');
    assert.deepEqual([window.width, window.height], [1000, 900]);
    const { stdout: icon } = await run('xprop', ['-display', app.display, '-id', window.id, '_NET_WM_ICON']);
    assert.match(icon, /Icon \(32 x 32\)/, 'the default window icon');

    assert.equal(await app.driver.getCurrentUrl(), 'app://localhost/');

    const pid = await app.pid();
    const comm = await readFile(`/proc/${pid}/task/${pid}/comm`, 'utf8');
    assert.equal(comm.trim(), 'main');

    if (process.env.LORVAN_E2E_SHOTS) {
      await app.screenshot(path.join(process.env.LORVAN_E2E_SHOTS, 'main-window.png'));
    }

    await app.driver.close();
    assert.equal(await app.exitCode(), 0);
    assert.equal(await app.stderr(), '', 'a normal run writes nothing to standard error');
  } finally {
    await app.stop();
  }
});

test('at start the page has the keyboard focus: keys typed reach it without a click', async () => {
  const app = await startApp();
  try {
    const { driver } = app;
    await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
    assert.equal(await driver.executeScript('return document.hasFocus()'), true);
    await driver.executeScript(
      `window.__keysSeen = [];
       addEventListener('keydown', (event) => window.__keysSeen.push(event.key), true);`);
    // Real key presses on the X display, as a user's first ones.
    await run('xdotool', ['key', 'Tab', 'x'], { env: { ...process.env, DISPLAY: app.display } });
    await driver.wait(() => driver.executeScript('return window.__keysSeen.length === 2'), 5000)
      .catch(() => {});
    const seen = await driver.executeScript(
      'return { keys: window.__keysSeen, moved: document.activeElement !== document.body }');
    assert.deepEqual(seen, { keys: ['Tab', 'x'], moved: true });
  } finally {
    await app.stop();
  }
});

test('the scheme bridge: long request bodies, status texts and headers reach both sides', async () => {
  const app = await startApp();
  try {
    const { driver } = app;
    await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
    const inPage = (body) => driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       (async () => { ${body} })().then(done, (e) => done({ thrown: String(e) }));`);

    // Some 300 KB of call body, read by the layer in bounded chunks, arrives whole, on the
    // scheme road (the page's fetch is watched, so the message road cannot stand in for it).
    const leaf = await inPage(`
      const seen = [];
      const realFetch = window.fetch;
      // Only the ipc scheme: the page's own dictionary fetch may still be under way.
      window.fetch = (...args) => realFetch(...args).then((r) => {
        if (String(args[0]).startsWith('ipc:')) seen.push([String(args[0]).split('/').pop(), r.status]);
        return r;
      });
      const path = 'd'.repeat(300000) + '/leaf.txt';
      const outcome = await window.__LORVAN_INTERNALS__.invoke('plugin:path|basename', { path })
        .then((value) => ({ value }), (error) => ({ error }));
      window.fetch = realFetch;
      return { outcome, seen };`);
    assert.deepEqual(leaf, {
      outcome: { value: 'leaf.txt' },
      seen: [[encodeURIComponent('plugin:path|basename'), 200]],
    });

    const answers = await inPage(`
      const asset = await fetch('/index.html');
      const preflight = await fetch('ipc://localhost/x', { method: 'OPTIONS' });
      return {
        asset: [asset.status, asset.statusText, asset.headers.get('content-type'),
                asset.headers.get('access-control-allow-origin')],
        preflight: [preflight.status, preflight.statusText],
      };`);
    assert.deepEqual(answers, {
      asset: [200, 'OK', 'text/html', 'app://localhost'],
      preflight: [204, 'No Content'],
    });
  } finally {
    await app.stop();
  }
});

test('closing the window as a window manager does ends the process with code 0', {
  skip: process.env.LORVAN_SEND_WINDOW_CLOSE ? false : 'LORVAN_SEND_WINDOW_CLOSE is not set',
}, async () => {
  const app = await startApp();
  try {
    const window = await app.findWindow('Lorvan Dictionary');
    await run(process.env.LORVAN_SEND_WINDOW_CLOSE, [app.display, window.id]);
    assert.equal(await app.exitCode(), 0);
    assert.equal(await app.stderr(), '');
  } finally {
    await app.stop();
  }
});
