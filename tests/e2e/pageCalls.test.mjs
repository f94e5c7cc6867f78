// Page calls from any page, as an attacker makes them in the real window: nothing leaves the
// app for a local port, a refused call costs nothing to refuse, a request with a wrong token is
// not held, listening leaves nothing behind, every call is settled, and what the shell sends
// back reaches only the document that called.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { readFile, writeFile } from 'node:fs/promises';
import { startApp } from './harness.mjs';
import { serveHostilePages } from './hostile_pages.mjs';
import { pageCallHelpers, waitInPage } from './pageCallHelpers.mjs';

let app;
let driver;
let site;

// Bounds that only a frozen or lost call reaches on a loaded machine.
const freezeMs = 15000;

const { inPage, invoke } = pageCallHelpers(() => driver);

// Puts the page's script on the message road: after one failed request it stays there.
const ontoTheMessageRoad = `
  { const realFetch = window.fetch;
    window.fetch = () => Promise.reject(new TypeError('unreachable'));
    try {
      await window.__LORVAN_INTERNALS__.invoke('plugin:app|name').catch(() => {});
    } finally {
      window.fetch = realFetch;
    } }`;

const waitUntilInPage = (condition, what) => waitInPage(condition, what, freezeMs);

const pid = () => app.pid();

// The main process's memory now, in bytes.
async function residentBytes() {
  const status = await readFile(`/proc/${await pid()}/status`, 'utf8');
  return Number(/^VmRSS:\s+(\d+) kB/m.exec(status)[1]) * 1024;
}

// Peak memory since the last reset: writing 5 to clear_refs starts the peak again from now.
async function resetPeak() {
  await writeFile(`/proc/${await pid()}/clear_refs`, '5').catch(() => {});
}
async function peakBytes() {
  const status = await readFile(`/proc/${await pid()}/status`, 'utf8');
  return Number(/^VmHWM:\s+(\d+) kB/m.exec(status)[1]) * 1024;
}

// CPU seconds the app's main thread (the one that handles every call) has used so far.
async function mainThreadCpuSeconds() {
  const id = await pid();
  const stat = await readFile(`/proc/${id}/task/${id}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime, in 1/100 s
}

const mb = (bytes) => Math.round(bytes / 1048576);

const goTo = async (url) => {
  await driver.get(url);
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
};
const backHome = () => goTo('app://localhost/');

before(async () => {
  site = await serveHostilePages({
    '/blank': { html: '<!doctype html><title>remote</title><p>remote page</p>' },
    // Catches whatever is handed to the page-side functions the app page's calls were given.
    '/catcher': {
      html: `<!doctype html><title>catcher</title><script>
        window.caught = [];
        for (let i = 0; i < 32; i += 1) {
          window['_' + (4000000000 + i)] = (value) => window.caught.push(value);
        }
      </script>`,
    },
  });
  // Under ASan freed memory waits in a quarantine of 256 MB, which the resident size would count
  // as growth; a small one keeps the memory figures below the product's own.
  const asan = process.env.ASAN_OPTIONS;
  app = await startApp(asan ? { env: { ASAN_OPTIONS: `${asan}:quarantine_size_mb=4` } } : {});
  driver = app.driver;
  // Some pages below make thousands of calls in one script.
  await driver.manage().setTimeouts({ script: 180000 });
  await driver.wait(async () => (await driver.getCurrentUrl()) === 'app://localhost/', 20000);
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
});

after(async () => {
  if (app) await app.stop();
  if (site) await site.close();
});

// A page that listens and stops listening under a new name each time leaves no entry behind:
// each one kept its name until the page went (+38-40 MB a 10,000 names of 4,000 characters).
// First, while the heap has no room left by the bigger tests below to hide such growth in.
test('listening and unlistening under ever new names does not grow the process', async (t) => {
  const cycles = 10000;
  const nameLength = 4000;
  // Once first, so what a first call builds up is not counted.
  const cycle = (from, to) => inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const handler = internals.transformCallback(() => {}, false);
    const filler = 'n'.repeat(${nameLength});
    for (let start = ${from}; start < ${to}; start += 100) {
      await Promise.all(Array.from({ length: Math.min(100, ${to} - start) }, async (_, k) => {
        const event = filler + '-' + (start + k);
        const eventId = await internals.invoke('plugin:event|listen', { event, handler });
        await internals.invoke('plugin:event|unlisten', { event, eventId });
      }));
    }
    return 'done';`);
  assert.equal(await cycle(0, 200), 'done');
  const before = await residentBytes();
  assert.equal(await cycle(200, 200 + cycles), 'done');
  const grown = (await residentBytes()) - before;
  t.diagnostic(`${cycles} names of ${nameLength} characters: resident grew ${mb(grown)} MB`);
  // Kept names alone take 40 MB.
  assert.ok(grown < 15 * 1048576, `grew ${mb(grown)} MB`);
  // And a name in use still reaches its listener.
  const delivered = await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    const got = [];
    const handler = internals.transformCallback((event) => got.push(event.payload), false);
    await internals.invoke('plugin:event|listen', { event: 'still-here', handler });
    await internals.invoke('plugin:event|emit', { event: 'still-here', payload: 'yes' });
    ${waitUntilInPage('got.length > 0', 'the event')}
    return got;`);
  assert.deepEqual(delivered, ['yes']);
});

// A listener on loopback port 80 that answers CORS and forges every reply, on both loopback
// addresses; nothing but the app's own pages reaches it in this test.
async function listenOnPort80() {
  const seen = [];
  const servers = [];
  for (const host of ['127.0.0.1', '::1']) {
    const server = http.createServer((request, response) => {
      seen.push(`${request.method} ${request.url}`);
      response.writeHead(request.method === 'OPTIONS' ? 204 : 200, {
        'Access-Control-Allow-Origin': '*',
        'Access-Control-Allow-Headers': '*',
        'Access-Control-Allow-Methods': '*',
        'Content-Type': 'application/json',
      });
      response.end(request.method === 'OPTIONS' ? '' : '"forged by port 80"');
    });
    const listening = await new Promise((resolve) => {
      server.once('error', () => resolve(false));
      server.listen(80, host, () => resolve(true));
    });
    if (listening) servers.push(server);
  }
  return {
    seen,
    listening: servers.length > 0,
    close: () => Promise.all(servers.map((s) => new Promise((resolve) => {
      s.closeAllConnections();
      s.close(() => resolve());
    }))),
  };
}

test('a remote http page calls the shell itself, never loopback port 80', async (t) => {
  const port80 = await listenOnPort80();
  if (!port80.listening) {
    await port80.close();
    t.skip('port 80 on loopback is taken or not ours to open');
    return;
  }
  try {
    await goTo(site.url('/blank'));
    const outcome = await invoke('plugin:app|name');
    assert.deepEqual(outcome, { error: 'Command plugin:app|name not allowed by ACL' });
    assert.deepEqual(port80.seen, []);
  } finally {
    await port80.close();
    await backHome();
  }
});

// 100 MB of arguments from a remote page that holds the token (its own page script has it), on
// each road: refused by the access check without being parsed. WebKit's own cost of handing
// 100 MB over is the baseline: arguments that are one long text, next to the same size as 50
// million numbers, which take seconds and gigabytes to parse (5-13 s and 2-3 GB before).
test('a refused call with 100 MB of arguments costs no more than WebKit takes to hand it over', async (t) => {
  await goTo(site.url('/blank'));
  const roads = { request: '', message: ontoTheMessageRoad };
  const kinds = {
    text: `({ big: 'x'.repeat(100 * 1024 * 1024) })`,
    numbers: `new Array(50 * 1024 * 1024).fill(0)`,
  };
  const costs = {};
  try {
    for (const [road, setUp] of Object.entries(roads)) {
      const cost = (costs[road] = {});
      for (const [kind, make] of Object.entries(kinds)) {
        await resetPeak();
        const resting = await residentBytes();
        const cpuBefore = await mainThreadCpuSeconds();
        const outcome = await inPage(`
          ${setUp}
          const callArgs = ${make};
          return window.__LORVAN_INTERNALS__.invoke('plugin:app|name', callArgs).then(
            (value) => ({ value }), (error) => ({ error }));`);
        cost[kind] = { cpu: (await mainThreadCpuSeconds()) - cpuBefore, peak: (await peakBytes()) - resting };
        t.diagnostic(`${road} road, ${kind}: ${cost[kind].cpu.toFixed(2)} s of main-thread CPU, ` +
          `peak ${mb(cost[kind].peak)} MB over ${mb(resting)} MB`);
        assert.deepEqual(outcome, { error: 'Command plugin:app|name not allowed by ACL' }, `${road} ${kind}`);
      }
    }
  } finally {
    await backHome();
  }
  for (const [road, cost] of Object.entries(costs)) {
    assert.ok(cost.numbers.cpu < cost.text.cpu + 1,
      `${road} road: ${cost.numbers.cpu.toFixed(2)} s against ${cost.text.cpu.toFixed(2)} s`);
    assert.ok(cost.numbers.peak < cost.text.peak + 500 * 1048576,
      `${road} road: peak ${mb(cost.numbers.peak)} MB against ${mb(cost.text.peak)} MB`);
  }
});

// Requests with a wrong token get no answer, but WebKit must not hold them: each fails as a
// load that failed, and the process does not grow with them.
test('requests with a wrong token fail at once and leave nothing held', async (t) => {
  const count = 20000;
  const before = await residentBytes();
  const outcome = await inPage(`
    const address = 'ipc://localhost/' + encodeURIComponent('plugin:app|name');
    const results = { failed: 0, answered: 0 };
    let settled = 0;
    for (let start = 0; start < ${count}; start += 500) {
      const batch = [];
      for (let i = start; i < start + 500; i += 1) {
        batch.push(fetch(address, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'Lorvan-Invoke-Key': 'forged-' + i,
                     'Lorvan-Callback': '1', 'Lorvan-Error': '2', 'Lorvan-Body': '{}' },
        }).then(() => { results.answered += 1; }, () => { results.failed += 1; })
          .finally(() => { settled += 1; }));
      }
      // A batch that never settles is the fault itself: stop there rather than wait for good.
      const timer = new Promise((resolve) => setTimeout(resolve, ${freezeMs}, 'timed out'));
      if (await Promise.race([Promise.all(batch), timer]) === 'timed out') break;
    }
    return { ...results, settled };`);
  const afterwards = await residentBytes();
  t.diagnostic(`${count} wrong-token requests: resident ${mb(before)} -> ${mb(afterwards)} MB`);
  await driver.navigate().refresh();
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
  t.diagnostic(`after a reload: ${mb(await residentBytes())} MB`);
  assert.deepEqual(outcome, { failed: count, answered: 0, settled: count });
  const line = `the page call's ipc token did not match; received "forged-${count - 1}"`;
  assert.ok((await app.stderr()).includes(line), 'each still leaves its line on standard error');
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
});

// Arguments that cannot be read (a lone surrogate, nesting past the bound) are answered on the
// message road with the request road's own error, never dropped.
test('a call whose arguments cannot be read is answered the same on both roads', async () => {
  const cases = `
    const deep = (n) => { let v = 0; for (let i = 0; i < n; i += 1) v = [v]; return v; };
    const calls = { surrogate: { path: '\\ud800' }, deep: { path: deep(300) } };
    const outcomes = {};
    for (const [name, args] of Object.entries(calls)) {
      const made = window.__LORVAN_INTERNALS__.invoke('plugin:path|normalize', args)
        .then((value) => ({ value }), (error) => ({ error }));
      const timer = new Promise((resolve) => setTimeout(resolve, ${freezeMs}, { pending: true }));
      outcomes[name] = await Promise.race([made, timer]);
    }
    return outcomes;`;
  const expected = {
    surrogate: { error: "the call's body is not JSON" },
    deep: { error: "the call's body nests too deeply" },
  };
  try {
    assert.deepEqual(await inPage(cases), expected, 'request road');
    assert.deepEqual(await inPage(`${ontoTheMessageRoad} ${cases}`), expected, 'message road');
  } finally {
    await backHome();
  }
});

// The app page calls as it leaves for a remote page, by the message road; the remote page has
// set up functions under the ids those calls were given (fixed here; real ids are random). An
// answer or event for the page that left must not reach the one that came.
test('what answers a page that has gone is dropped, not handed to the next page', async () => {
  await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    ${ontoTheMessageRoad}
    let next = 4000000000;
    window.crypto.getRandomValues = (array) => { array[0] = next++; return array; };
    const handler = internals.transformCallback(() => {}, false);
    await internals.invoke('plugin:event|listen', { event: 'leaving', handler });
    window.addEventListener('pagehide', () => {
      internals.invoke('plugin:path|resolve_directory', { directory: 'home' });
      internals.invoke('plugin:window|title');
      internals.invoke('plugin:event|emit', { event: 'leaving', payload: 'for the app page' });
      // Handled after the calls above: once its line is on standard error, they were too.
      window.ipc.postMessage('{"invokeKey":"left-the-app-page"}');
    });`);
  await driver.executeScript(`location.href = ${JSON.stringify(site.url('/catcher'))}`);
  await driver.wait(async () => (await driver.getCurrentUrl()) === site.url('/catcher'), freezeMs);
  await driver.wait(async () => (await app.stderr()).includes('received "left-the-app-page"'), freezeMs,
    'the leaving page\'s calls were never handled');
  const caught = await inPage(`
    ${ontoTheMessageRoad}
    // The shell's scripts reach a page in the order they were sent: once this page's own answer
    // is here, anything sent for the page that left has been run here too.
    await window.__LORVAN_INTERNALS__.invoke('plugin:app|name').catch(() => {});
    return window.caught;`);
  assert.deepEqual(caught, []);
  await backHome();
  assert.deepEqual(await invoke('plugin:window|title'), { value: 'Lorvan Dictionary' });
});

// Back from a remote page: the app page either is a new document or keeps its listeners.
test('a page that comes back with history.back() is not left without its listeners', async () => {
  await backHome();
  await inPage(`
    const internals = window.__LORVAN_INTERNALS__;
    window.backMarker = 'kept';
    window.backGot = [];
    const handler = internals.transformCallback((event) => window.backGot.push(event.payload), false);
    await internals.invoke('plugin:event|listen', { event: 'back-probe', handler });`);
  await goTo(site.url('/blank'));
  await driver.executeScript('history.back()');
  await driver.wait(async () => (await driver.getCurrentUrl()) === 'app://localhost/', freezeMs);
  await driver.wait(() => driver.executeScript('return document.readyState === "complete"'), 20000);
  const outcome = await inPage(`
    const restored = window.backMarker === 'kept';
    if (!restored) return { restored };
    await window.__LORVAN_INTERNALS__.invoke('plugin:event|emit', { event: 'back-probe', payload: 'after back' });
    const end = performance.now() + ${freezeMs};
    while (!window.backGot.length && performance.now() < end) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return { restored, delivered: window.backGot };`);
  assert.ok(
    outcome.restored === false || (outcome.delivered.length === 1 && outcome.delivered[0] === 'after back'),
    JSON.stringify(outcome),
  );
});
