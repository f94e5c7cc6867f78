// Page calls in the real window: the access check answers the start page's calls, a forged token
// gets no answer on either road, and the shipped pages make no call of their own.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startApp } from './harness.mjs';

const run = promisify(execFile);

let app;
let driver;

// Runs an async function body in the page and gives back what it returns.
const inPage = (body, ...args) =>
  driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     (async (...args) => { ${body} })(...[...arguments].slice(0, -1))
       .then(done, (e) => done({ thrown: String(e) }));`,
    ...args,
  );

// The outcome of invoke(command, args) as the page sees it.
const invoke = (command, args) =>
  inPage(
    `return window.__LORVAN_INTERNALS__.invoke(args[0], args[1]).then(
       (value) => ({ value }), (error) => ({ error }));`,
    command,
    args ?? {},
  );

// A promise that has not settled after `ms` is reported as { pending: true }.
const settledWithin = (ms, promiseSource) =>
  `const timer = new Promise((resolve) => setTimeout(() => resolve({ pending: true }), ${ms}));
   return Promise.race([(${promiseSource}), timer]);`;

before(async () => {
  // A dark GTK theme, so the theme the page is told comes from GTK and not from a default.
  app = await startApp({ env: { GTK_THEME: 'Adwaita:dark' } });
  driver = app.driver;
  await driver.wait(async () => (await driver.getCurrentUrl()) === 'app://localhost/', 20000);
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
});

after(async () => {
  if (app) await app.stop();
});

test('a granted reading command answers from the live window', async () => {
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
  assert.deepEqual(await invoke('plugin:app|name'), { value: 'Lorvan Dictionary' });
  const size = await invoke('plugin:window|inner_size');
  const ratio = await driver.executeScript('return window.devicePixelRatio');
  assert.deepEqual(size, { value: { width: 1000 * ratio, height: 900 * ratio } });
});

test('the screen, the pointer and the theme, as GTK reports them under Xvfb', async () => {
  const ratio = await driver.executeScript('return window.devicePixelRatio');
  const primary = await invoke('plugin:window|primary_monitor');
  assert.ok(primary.value, JSON.stringify(primary));
  const { name, ...monitor } = primary.value;
  assert.equal(typeof name, 'string');
  // The harness's Xvfb screen is one 1280 x 1024 monitor with no panel.
  const whole = { position: { x: 0, y: 0 }, size: { width: 1280, height: 1024 } };
  assert.deepEqual(monitor, { ...whole, workArea: whole, scaleFactor: ratio });
  assert.deepEqual(await invoke('plugin:window|available_monitors'), { value: [primary.value] });
  assert.deepEqual(await invoke('plugin:window|current_monitor'), primary);
  assert.deepEqual(await invoke('plugin:window|monitor_from_point', { x: 1279, y: 1023 }), primary);
  assert.deepEqual(await invoke('plugin:window|monitor_from_point', { x: 1280, y: 0 }), { value: null });

  await run('xdotool', ['mousemove', '123', '234'], { env: { ...process.env, DISPLAY: app.display } });
  assert.deepEqual(await invoke('plugin:window|cursor_position'), { value: { x: 123, y: 234 } });

  assert.deepEqual(await invoke('plugin:window|theme'), { value: 'dark' });
});

test('the developer tools open in the window and close again', async () => {
  const height = () => driver.executeScript('return window.innerHeight');
  const before = await height();
  // Twice round: each call flips the state the last one left.
  for (let round = 0; round < 2; round += 1) {
    assert.deepEqual(await invoke('plugin:webview|internal_toggle_devtools'), { value: null });
    // The inspector docks below the page, which gets the rest of the window.
    await driver.wait(async () => (await height()) < before, 10000);
    assert.deepEqual(await invoke('plugin:webview|internal_toggle_devtools'), { value: null });
    await driver.wait(async () => (await height()) === before, 10000);
  }
});

test('calls outside the grants are refused or not found', async () => {
  const cases = [
    ['plugin:window|close', 'Command plugin:window|close not allowed by ACL'],
    ['plugin:window|title|again', 'Command plugin:window|title|again not allowed by ACL'],
    ['plugin:tray|new', 'Command new not found'],
    ['greet', 'Command greet not found'],
  ];
  for (const [command, error] of cases) {
    assert.deepEqual(await invoke(command), { error }, command);
  }
});

test('a call with a forged token gets no answer on either road', async () => {
  const byRequest = await inPage(
    settledWithin(
      3000,
      `fetch('ipc://localhost/' + encodeURIComponent('plugin:window|title'), {
         method: 'POST',
         body: '{}',
         headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': 'forged-token',
                    'Lorvan-Callback': '1', 'Lorvan-Error': '2' },
       }).then(async (r) => ({ status: r.status, body: await r.text() }), (e) => ({ failed: String(e) }))`,
    ),
  );
  assert.deepEqual(byRequest, { pending: true });

  const byMessage = await inPage(
    settledWithin(
      3000,
      `new Promise((resolve) => {
         const internals = window.__LORVAN_INTERNALS__;
         const ok = internals.transformCallback((value) => resolve({ value }), true);
         const failed = internals.transformCallback((error) => resolve({ error }), true);
         window.ipc.postMessage(JSON.stringify({ cmd: 'plugin:window|title', callback: ok,
           error: failed, payload: {}, invokeKey: 'forged-token' }));
       })`,
    ),
  );
  assert.deepEqual(byMessage, { pending: true });

  // The shell carries on answering honest calls.
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
});

test('a long path join answers at once, a call made meanwhile too, and thousands in flight all answer', async () => {
  const outcome = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const timed = (command, args) => {
      const start = performance.now();
      return internals.invoke(command, args).then(
        (value) => ({ value, ms: performance.now() - start }), (error) => ({ error: String(error) }));
    };
    const parts = Array.from({ length: 200000 }, (_, i) => 'p' + (i % 10));
    const [joined, honest] = await Promise.all([
      timed('plugin:path|join', { paths: parts }), timed('plugin:app|name')]);
    const count = 5000;
    const answers = await Promise.all(Array.from({ length: count }, (_, i) =>
      internals.invoke('plugin:path|normalize', { path: '/n/' + i + '/./x/..' }).then(
        (value) => value === '/n/' + i, () => false)));
    return {
      joined: joined.value === parts.join('/'), joinMs: joined.ms,
      honest: honest.value, honestMs: honest.ms,
      answered: answers.filter(Boolean).length, count,
    };`);
  // Quadratic joining took minutes here; the bound leaves room for a loaded machine.
  assert.equal(outcome.joined, true, JSON.stringify(outcome));
  assert.ok(outcome.joinMs < 1000, `the join took ${outcome.joinMs} ms`);
  assert.equal(outcome.honest, 'Lorvan Dictionary');
  assert.ok(outcome.honestMs < 1000, `the call made meanwhile took ${outcome.honestMs} ms`);
  assert.equal(outcome.answered, outcome.count);

  // Still up: the process lives and answers.
  const pid = await app.pid();
  assert.doesNotThrow(() => process.kill(pid, 0));
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
});

test('an emitted event reaches each listener of the page with its own id', async () => {
  const outcome = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const received = [];
    const ids = [];
    for (const name of ['first', 'second']) {
      const handler = internals.transformCallback((message) => received.push({ name, message }), false);
      ids.push(await internals.invoke('plugin:event|listen', { event: 'word-chosen', handler }));
    }
    await internals.invoke('plugin:event|emit', { event: 'word-chosen', payload: { word: 'a"b\\u2028' } });
    await new Promise((resolve) => setTimeout(resolve, 500));
    return { received, ids };`);
  const payload = { word: 'a"b\u2028' };
  assert.deepEqual(outcome.received, [
    { name: 'first', message: { event: 'word-chosen', id: outcome.ids[0], payload } },
    { name: 'second', message: { event: 'word-chosen', id: outcome.ids[1], payload } },
  ]);
});

test('a huge forged token leaves one short line', async () => {
  const token = 'z'.repeat(100000);
  await inPage(
    settledWithin(
      1000,
      `fetch('ipc://localhost/' + encodeURIComponent('plugin:window|title'), {
         method: 'POST', body: '{}',
         headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': ${JSON.stringify(token)},
                    'Lorvan-Callback': '1', 'Lorvan-Error': '2' },
       }).then(() => 'answered', () => 'failed')`,
    ),
  );
  const line = `the page call's ipc token did not match; received "${'z'.repeat(64)}"... (100000 bytes)`;
  let written = '';
  await app.driver.wait(async () => (written = await app.stderr()).includes(line), 5000)
    .catch(() => assert.fail(`standard error: ${written.slice(0, 500)}`));
  assert.ok(written.length < 10000, `${written.length} bytes on standard error`);
});

test('the shipped pages make no page call', async () => {
  // Everything the pages can run, fetched from the binary itself: each page and every script
  // that a page or a script names.
  const found = await inPage(`
    const marks = /__LORVAN_INTERNALS__|ipc:\\/\\/|ipc\\.localhost|ipc\\.postMessage|messageHandlers/;
    const seen = new Map();
    const queue = ['/', '/dictionary', '/coffee', '/404'];
    while (queue.length) {
      const path = queue.shift();
      if (seen.has(path)) continue;
      const text = await (await fetch(path)).text();
      seen.set(path, marks.test(text));
      const base = new URL(path, location.href);
      for (const m of text.matchAll(/(?:src=|from|import\\(|href=)\\s*["']([^"']+\\.js)["']/g)) {
        queue.push(new URL(m[1], base).pathname);
      }
    }
    return Object.fromEntries(seen);`);
  const scripts = Object.keys(found).filter((p) => p.endsWith('.js'));
  assert.ok(scripts.length > 0, 'the pages name their scripts');
  for (const [path, marked] of Object.entries(found)) assert.equal(marked, false, path);

  // And while the start page is used, nothing reaches the "ipc" scheme.
  const calls = await inPage(`
    const calls = [];
    const realFetch = window.fetch;
    window.fetch = (input, init) => {
      const url = String(input instanceof Request ? input.url : input);
      if (url.startsWith('ipc:')) calls.push(url);
      return realFetch(input, init);
    };
    try {
      const box = document.querySelector('input');
      if (box) {
        box.focus();
        box.value = 'a';
        box.dispatchEvent(new Event('input', { bubbles: true }));
        box.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      }
      document.querySelector('[role=switch]')?.click();
      await new Promise((resolve) => setTimeout(resolve, 1500));
      return calls;
    } finally {
      window.fetch = realFetch;
    }`);
  assert.deepEqual(calls, []);
});

// Frames inside the page, each trying both roads with the real token: a sandboxed frame
// (origin "null") and a frame of the app's own origin. Neither gets the page scripts and neither
// can post a host message; the sandboxed frame's request is refused.
test('calls from frames inside the page are not calls of the page', async () => {
  const outcome = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    // The real token, as the top page's own request carries it.
    const realFetch = window.fetch;
    let token;
    window.fetch = (input, init) => {
      token = init.headers['Lorvan-Invoke-Key'];
      return realFetch(input, init);
    };
    try {
      await internals.invoke('plugin:app|name');
    } finally {
      window.fetch = realFetch;
    }
    const received = [];
    const handler = internals.transformCallback((event) => received.push(event.payload), false);
    await internals.invoke('plugin:event|listen', { event: 'frame-probe', handler });

    // What a frame has and what each road does for it, posted back to the top page.
    const probe = \`<script>
      window.addEventListener('message', async (event) => {
        const token = event.data;
        const report = {
          internals: typeof window.__LORVAN_INTERNALS__,
          ipc: typeof window.ipc,
          handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
        };
        try {
          const r = await fetch('ipc://localhost/' + encodeURIComponent('plugin:event|emit'), {
            method: 'POST',
            body: JSON.stringify({ event: 'frame-probe', payload: 'by request from ' + location.href }),
            headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': token,
                       'Lorvan-Callback': '1', 'Lorvan-Error': '2' },
          });
          report.request = { status: r.status, body: await r.text() };
        } catch (e) {
          report.request = { failed: String(e) };
        }
        const message = JSON.stringify({ cmd: 'plugin:event|emit', callback: 1, error: 2, invokeKey: token,
          payload: { event: 'frame-probe', payload: 'by message from ' + location.href } });
        try {
          window.webkit.messageHandlers.ipc.postMessage(message);
          report.message = 'posted';
        } catch (e) {
          try { window.ipc.postMessage(message); report.message = 'posted'; }
          catch (e2) { report.message = 'no road'; }
        }
        parent.postMessage(report, '*');
      });
    <\/script>\`;
    const frames = {
      sandboxed: (frame) => { frame.sandbox = 'allow-scripts'; frame.srcdoc = probe; },
      sameOrigin: (frame) => { frame.src = 'about:blank'; },
    };
    const reports = {};
    for (const [name, setUp] of Object.entries(frames)) {
      const frame = document.createElement('iframe');
      const loaded = new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
      setUp(frame);
      document.body.append(frame);
      await loaded;
      if (name === 'sameOrigin') {
        // An app-origin document of its own: the probe written into it, run there.
        frame.contentDocument.open();
        frame.contentDocument.write(probe);
        frame.contentDocument.close();
      }
      const report = new Promise((resolve) => {
        const take = (event) => {
          if (event.source !== frame.contentWindow) return;
          window.removeEventListener('message', take);
          resolve(event.data);
        };
        window.addEventListener('message', take);
      });
      frame.contentWindow.postMessage(token, '*');
      reports[name] = await report;
      frame.remove();
    }
    // The top page's own emit is the control: it arrives, and nothing from a frame did.
    await internals.invoke('plugin:event|emit', { event: 'frame-probe', payload: 'top page' });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return { reports, received };`);
  assert.deepEqual(outcome.reports.sandboxed, {
    internals: 'undefined',
    ipc: 'undefined',
    handler: 'undefined',
    request: { status: 400, body: 'Command plugin:event|emit not allowed by ACL' },
    message: 'no road',
  });
  // A frame of the app's own origin that holds the token is, on the request road, a caller of
  // that origin: what it sends is judged by where it comes from.
  assert.deepEqual(outcome.reports.sameOrigin, {
    internals: 'undefined',
    ipc: 'undefined',
    handler: 'undefined',
    request: { status: 200, body: 'null' },
    message: 'no road',
  });
  assert.deepEqual(outcome.received, ['by request from app://localhost/', 'top page']);
});

// Last: once a page has fallen back to the message road it stays on it.
test('when the scheme request fails, calls go through the host message instead', async () => {
  const outcome = await inPage(`
    const realFetch = window.fetch;
    let tried = 0;
    window.fetch = (...a) => { tried += 1; return Promise.reject(new TypeError('unreachable')); };
    try {
      const internals = window.__LORVAN_INTERNALS__;
      const first = await internals.invoke('plugin:window|title').then((value) => ({ value }), (error) => ({ error }));
      const second = await internals.invoke('plugin:window|close').then((value) => ({ value }), (error) => ({ error }));
      return { first, second, tried };
    } finally {
      window.fetch = realFetch;
    }`);
  assert.deepEqual(outcome, {
    first: { value: 'Lorvan Dictionary' },
    second: { error: 'Command plugin:window|close not allowed by ACL' },
    tried: 1, // after the first failure every call takes the message road
  });
});
