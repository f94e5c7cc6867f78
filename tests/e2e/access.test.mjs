// Page calls in the real window: the access check answers the start page's calls, a forged token
// gets no answer on either road, no body or page can end or stall the app, and the shipped pages
// make no call of their own.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { promisify } from 'node:util';
import { startApp } from './harness.mjs';
import { serveHostilePages } from './hostile_pages.mjs';
import { pageCallHelpers, waitInPage } from './pageCallHelpers.mjs';

const run = promisify(execFile);

let app;
let driver;
let site;

// Bounds that only a frozen or lost call reaches on a loaded machine.
const freezeMs = 15000;

const { inPage, invoke } = pageCallHelpers(() => driver);

// What the promise of `promiseSource` has settled to once an honest call made after it has
// answered ({ pending: true } if nothing yet): calls are handled and answered in the order they
// were made, so an answer that has not come by then will not come.
const settledBehindAHonestCall = (promiseSource) =>
  `let outcome = { pending: true };
   (${promiseSource}).then((value) => { outcome = value; });
   await window.__LORVAN_INTERNALS__.invoke('plugin:app|name');
   await new Promise((resolve) => setTimeout(resolve, 0));
   return outcome;`;

// The page's real token, as its own request carries it.
const harvestToken = `
  const realFetch = window.fetch;
  let token;
  window.fetch = (input, init) => {
    token = init.headers['Lorvan-Invoke-Key'];
    return realFetch(input, init);
  };
  try {
    // A remote page is refused, and that is fine: the request carried the token all the same.
    await window.__LORVAN_INTERNALS__.invoke('plugin:app|name').catch(() => {});
  } finally {
    window.fetch = realFetch;
  }`;

const waitUntilInPage = (condition, what) => waitInPage(condition, what, freezeMs);

// The main process's memory now and at its peak so far, in bytes.
async function processMemory() {
  const status = await readFile(`/proc/${await app.pid()}/status`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)[1]) * 1024;
  return { resident: field('VmRSS'), peak: field('VmHWM') };
}

const backHome = async () => {
  await driver.get('app://localhost/');
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
};

before(async () => {
  site = await serveHostilePages({
    '/blank': { html: '<!doctype html><title>remote</title><p>remote page</p>' },
    // Asks for a local-only command as it is left, by the message road.
    '/leaving': {
      html: `<!doctype html><title>leaving</title><script>
        window.addEventListener('beforeunload', () =>
          window.__LORVAN_INTERNALS__.invoke('plugin:webview|internal_toggle_devtools'));
      </script>`,
    },
    // Away to the app's own origin: WebKit blocks the redirect and shows an empty document.
    '/to-app': { redirect: 'app://localhost/' },
  });
  // A dark GTK theme, so the theme the page is told comes from GTK and not from a default.
  app = await startApp({ env: { GTK_THEME: 'Adwaita:dark' } });
  driver = app.driver;
  await driver.wait(async () => (await driver.getCurrentUrl()) === 'app://localhost/', 20000);
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
});

after(async () => {
  if (app) await app.stop();
  if (site) await site.close();
});

// First, while the process's peak is still its resting size: a body of 100 MB without the token,
// on either road, is neither read nor parsed. The request gets no answer: it fails as a load.
test('a huge call without the token costs the main process next to nothing', async () => {
  const size = 100 * 1024 * 1024;
  const before = await processMemory();
  const outcome = await inPage(`
    const body = '[' + '0,'.repeat(${size / 2} - 1) + '0]';
    const byRequest = fetch('ipc://localhost/' + encodeURIComponent('plugin:app|name'), {
      method: 'POST', body,
      headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': 'forged-token',
                 'Lorvan-Callback': '1', 'Lorvan-Error': '2' },
    }).then(() => 'answered', () => 'failed');
    window.ipc.postMessage('{"invokeKey":"forged-token","cmd":"plugin:app|name","callback":1,"error":2,"payload":' + body + '}');
    ${settledBehindAHonestCall('byRequest')}`);
  assert.equal(outcome, 'failed');
  const afterwards = await processMemory();
  const grown = afterwards.peak - before.resident;
  // Parsing it took the process past 2 GB; WebKit's own copy of the request stays.
  assert.ok(grown < 700 * 1024 * 1024, `the peak grew by ${Math.round(grown / 1048576)} MB`);
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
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
    settledBehindAHonestCall(
      `fetch('ipc://localhost/' + encodeURIComponent('plugin:window|title'), {
         method: 'POST',
         body: '{}',
         headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': 'forged-token',
                    'Lorvan-Callback': '1', 'Lorvan-Error': '2', 'Lorvan-Body': '{}' },
       }).then(async (r) => ({ status: r.status, body: await r.text() }), () => 'failed')`,
    ),
  );
  // No answer, but nothing held either: WebKit is told the load failed.
  assert.equal(byRequest, 'failed');

  // The token first, as the page script writes it, and in any other place.
  for (const first of [true, false]) {
    const byMessage = await inPage(
      settledBehindAHonestCall(
        `new Promise((resolve) => {
           const internals = window.__LORVAN_INTERNALS__;
           const ok = internals.transformCallback((value) => resolve({ value }), true);
           const failed = internals.transformCallback((error) => resolve({ error }), true);
           const call = { cmd: 'plugin:window|title', callback: ok, error: failed, payload: {} };
           window.ipc.postMessage(JSON.stringify(${first}
             ? { invokeKey: 'forged-token', ...call } : { ...call, invokeKey: 'forged-token' }));
         })`,
      ),
    );
    assert.deepEqual(byMessage, { pending: true }, `token first: ${first}`);
  }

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
  // Quadratic joining took minutes here: only that kind of freeze reaches the bound.
  assert.equal(outcome.joined, true, JSON.stringify({ ...outcome, joined: undefined }));
  assert.ok(outcome.joinMs < freezeMs, `the join took ${outcome.joinMs} ms`);
  assert.equal(outcome.honest, 'Lorvan Dictionary');
  assert.ok(outcome.honestMs < freezeMs, `the call made meanwhile took ${outcome.honestMs} ms`);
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
    ${waitUntilInPage('received.length >= 2', 'both listeners')}
    return { received, ids };`);
  const payload = { word: 'a"b\u2028' };
  assert.deepEqual(outcome.received, [
    { name: 'first', message: { event: 'word-chosen', id: outcome.ids[0], payload } },
    { name: 'second', message: { event: 'word-chosen', id: outcome.ids[1], payload } },
  ]);
});

test('a listener that throws or changes the payload leaves the others their event as sent', async () => {
  const outcome = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const seen = [];
    const errors = [];
    const onError = (event) => errors.push(String(event.error && event.error.message));
    window.addEventListener('error', onError);
    const listeners = {
      A: (message) => seen.push(['A', JSON.stringify(message.payload)]),
      B: (message) => {
        seen.push(['B', JSON.stringify(message.payload)]);
        try { message.payload.list.push('changed'); } catch (e) { seen.push(['B could not push']); }
        try { message.payload.word = 'changed'; } catch (e) { /* frozen, in strict code */ }
        throw new Error('listener B fails');
      },
      C: (message) => seen.push(['C', JSON.stringify(message.payload)]),
    };
    for (const listener of Object.values(listeners)) {
      const handler = internals.transformCallback(listener, false);
      await internals.invoke('plugin:event|listen', { event: 'fragile', handler });
    }
    await internals.invoke('plugin:event|emit', { event: 'fragile', payload: { word: 'kept', list: [1] } });
    ${waitUntilInPage("seen.some(([name]) => name === 'C') && errors.length >= 1", 'listener C and the error')}
    window.removeEventListener('error', onError);
    return { seen, errors };`);
  const sent = outcome.seen[0][1];
  assert.deepEqual(JSON.parse(sent), { word: 'kept', list: [1] });
  assert.deepEqual(outcome.seen, [['A', sent], ['B', sent], ['B could not push'], ['C', sent]]);
  assert.deepEqual(outcome.errors, ['listener B fails']);
});

test('a page that is replaced takes its listeners with it', async () => {
  const old = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const handler = internals.transformCallback(() => {}, false);
    await internals.invoke('plugin:event|listen', { event: 'after-reload', handler });
    return handler;`);
  await driver.navigate().refresh();
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
  const outcome = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const calls = [];
    // The old page's handler number, taken over by this page: it must not be called any more.
    Object.defineProperty(window, '_' + args[0], { value: () => calls.push('old'), configurable: true });
    const handler = internals.transformCallback(() => calls.push('new'), false);
    await internals.invoke('plugin:event|listen', { event: 'after-reload', handler });
    await internals.invoke('plugin:event|emit', { event: 'after-reload' });
    ${waitUntilInPage("calls.includes('new')", "the new page's listener")}
    return calls;`, old);
  assert.deepEqual(outcome, ['new']);
});

test('a huge forged token leaves one short line', async () => {
  const token = 'z'.repeat(100000);
  await inPage(
    settledBehindAHonestCall(
      `fetch('ipc://localhost/' + encodeURIComponent('plugin:window|title'), {
         method: 'POST', body: '{}',
         headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': ${JSON.stringify(token)},
                    'Lorvan-Callback': '1', 'Lorvan-Error': '2' },
       }).then(() => 'answered', () => 'failed')`,
    ),
  );
  const line = `the page call's ipc token did not match; received "${'z'.repeat(64)}"... (100000 bytes)`;
  let written = '';
  await app.driver.wait(async () => (written = await app.stderr()).includes(line), freezeMs)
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

  // And while the start page is used, nothing reaches the "ipc" scheme: the switch makes the
  // other view load its dictionary, and once that load has ended the page has had its turn.
  const calls = await inPage(`
    const calls = [];
    let ended = 0;
    const realFetch = window.fetch;
    window.fetch = (input, init) => {
      const url = String(input instanceof Request ? input.url : input);
      if (url.startsWith('ipc:')) calls.push(url);
      const made = realFetch(input, init);
      made.then(() => { ended += 1; }, () => { ended += 1; });
      return made;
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
      ${waitUntilInPage('ended >= 1', "the other view's dictionary")}
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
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
    ${harvestToken}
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
            headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': token,
                       'Lorvan-Body': JSON.stringify({ event: 'frame-probe', payload: 'by request from ' + location.href }),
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
    // The top page's own emit is the control: events arrive in the order they were sent, so
    // once it has arrived, whatever a frame got through would have arrived before it.
    await internals.invoke('plugin:event|emit', { event: 'frame-probe', payload: 'top page' });
    ${waitUntilInPage("received.includes('top page')", 'the top page emit')}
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

// Blob bodies, bare and inside a FormData, on both schemes, with and without the token, from the
// local page, a sandboxed frame and a remote top page: each is answered or left unanswered as its
// token says, and the process lives on.
const blobBodies = `
  const token = args[0];
  const bodies = {
    blob: () => new Blob(['x']),
    typedBlob: () => new Blob(['{"a":1}'], { type: 'application/json' }),
    formData: () => { const f = new FormData(); f.append('file', new Blob(['x']), 'x.txt'); f.append('a', 'b'); return f; },
  };
  const results = {};
  for (const [kind, body] of Object.entries(bodies)) {
    for (const address of ['ipc://localhost/' + encodeURIComponent('plugin:app|name'), 'app://localhost/']) {
      for (const key of [token, 'forged-token']) {
        if (!key) continue;
        const sent = fetch(address, {
          method: 'POST', body: body(),
          headers: { 'Lorvan-Invoke-Key': key, 'Lorvan-Callback': '1', 'Lorvan-Error': '2' },
        }).then(async (r) => r.status + ' ' + (await r.text()).slice(0, 40), (e) => 'failed');
        results[kind + ' ' + address.slice(0, 4) + (key === token ? ' token' : ' forged')] =
          address.startsWith('app') || key === token ? await sent : 'sent, no answer awaited';
      }
    }
  }
  return results;`;

test('no request body ends the process, from any page', async () => {
  const token = await inPage(`${harvestToken}; return token;`);
  const page = '200 <!DOCTYPE html><html lang="en"><head><me';
  // The arguments go in their header: a body is never read, so these calls have none, and one
  // whose type says JSON is told so.
  const noBody = '400 the call has no body: its arguments go i';
  const fromPage = await inPage(blobBodies, token);
  assert.deepEqual(fromPage, {
    'blob ipc: token': '200 "Lorvan Dictionary"', 'blob ipc: forged': 'sent, no answer awaited',
    'blob app: token': page, 'blob app: forged': page,
    'typedBlob ipc: token': noBody, 'typedBlob ipc: forged': 'sent, no answer awaited',
    'typedBlob app: token': page, 'typedBlob app: forged': page,
    'formData ipc: token': '200 "Lorvan Dictionary"', 'formData ipc: forged': 'sent, no answer awaited',
    'formData app: token': page, 'formData app: forged': page,
  });

  // A sandboxed frame (origin "null") with the token: refused by the access check, never read.
  const refused = /^400 (Command plugin:app\|name not allowed by A|the call has no body)/;
  const fromFrame = await inPage(`
    const frame = document.createElement('iframe');
    frame.sandbox = 'allow-scripts';
    frame.srcdoc = '<script>window.addEventListener("message", async (event) => {' +
      'const args = [event.data]; parent.postMessage(await (async () => {' + ${JSON.stringify(blobBodies)} + '})(), "*"); });<\/script>';
    const loaded = new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
    document.body.append(frame);
    await loaded;
    const report = new Promise((resolve) => window.addEventListener('message', (e) => resolve(e.data), { once: true }));
    frame.contentWindow.postMessage(args[0], '*');
    const results = await report;
    frame.remove();
    return results;`, token);
  assert.equal(Object.keys(fromFrame).length, 12, JSON.stringify(fromFrame));
  for (const [row, result] of Object.entries(fromFrame)) {
    if (row.includes('ipc: token')) assert.match(result, refused, row);
    else if (row.includes('ipc:')) assert.equal(result, 'sent, no answer awaited', row);
  }

  // A remote top page carries the page scripts and the token; its own origin is what the check
  // refuses.
  await driver.get(site.url('/blank'));
  const fromRemote = await inPage(`${harvestToken}; return { token, results: await (async (args) => { ${blobBodies} })([token]) };`);
  assert.ok(fromRemote.token, 'the remote page has the token');
  for (const [row, result] of Object.entries(fromRemote.results)) {
    if (row.includes('ipc: token')) assert.match(result, refused, row);
    else if (row.includes('ipc:')) assert.equal(result, 'sent, no answer awaited', row);
  }
  await backHome();
  const pid = await app.pid();
  assert.doesNotThrow(() => process.kill(pid, 0));
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
});

// A remote page that goes to an address of its own that redirects to the app's origin: WebKit
// blocks the redirect and leaves an empty document of origin "null", while the view's address
// already reads the app's. Its message-road call is judged by the document that posted it.
test('a message is judged by the document that posted it, not by the address the view shows', async () => {
  await driver.get(site.url('/leaving'));
  // Onto the message road: after one failed request the page script stays on it.
  await inPage(`
    const realFetch = window.fetch;
    window.fetch = () => Promise.reject(new TypeError('unreachable'));
    try {
      await window.__LORVAN_INTERNALS__.invoke('plugin:app|name').catch(() => {});
    } finally {
      window.fetch = realFetch;
    }`);
  await driver.executeScript(`location.href = '/to-app'`);
  await driver.wait(async () => (await driver.executeScript('return location.href')) === 'about:blank'
    && (await driver.getCurrentUrl()) === 'app://localhost/', freezeMs);
  const outcome = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const realFetch = window.fetch;
    // The message road, as a page whose scheme request fails takes it.
    window.fetch = () => Promise.reject(new TypeError('unreachable'));
    try {
      return { origin: self.origin, title: await internals.invoke('plugin:window|title').then(
        (value) => ({ value }), (error) => ({ error })) };
    } finally {
      window.fetch = realFetch;
    }`);
  assert.deepEqual(outcome, {
    origin: 'null',
    title: { error: 'Command plugin:window|title not allowed by ACL' },
  });

  // The leaving page's toggle was handled before that call: had it gone through, the tools
  // would be open now, and this toggle would close them instead of opening them.
  await backHome();
  const height = () => driver.executeScript('return window.innerHeight');
  const full = await height();
  assert.deepEqual(await invoke('plugin:webview|internal_toggle_devtools'), { value: null });
  await driver.wait(async () => (await height()) < full, freezeMs, 'the tools never opened: they were open already');
  assert.deepEqual(await invoke('plugin:webview|internal_toggle_devtools'), { value: null });
  await driver.wait(async () => (await height()) === full, freezeMs);
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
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
