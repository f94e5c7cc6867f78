// The page IPC script on its own, in a stand-in window: what it sends on each road and how it
// settles the page's promise.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import vm from 'node:vm';

const scriptPath = new URL('../../src/lib/shell/page_scripts/ipc.js', import.meta.url);
const coreScriptPath = new URL('../../src/lib/shell/page_scripts/core.js', import.meta.url);

// A window with the shell's internal object, the core callbacks, a fetch that `answer` decides,
// and an `ipc` object that records messages. `schemesAsHttp` stands for a WebView2-style layer.
async function page(answer, protocol = 'app:', { schemesAsHttp = false } = {}) {
  const sent = [];
  const messages = [];
  const window = {
    __LORVAN_INTERNALS__: { plugins: {} },
    location: { protocol },
    crypto: globalThis.crypto,
    ipc: { postMessage: (text) => messages.push({ ...JSON.parse(text), text }) },
    fetch: async (url, init) => {
      sent.push({ url, init });
      return answer(url, init);
    },
  };
  const context = vm.createContext({ window, Uint32Array, Uint8Array, ArrayBuffer, JSON, Promise, String, Array, Object, Reflect });
  context.fetch = (...a) => window.fetch(...a);
  vm.runInContext('var self = window;', context);
  const core = (await readFile(coreScriptPath, 'utf8')).replaceAll('__LORVAN_OS_NAME__', '"linux"');
  const ipc = (await readFile(scriptPath, 'utf8')).replaceAll('__LORVAN_IPC_TOKEN__', '"tok-123"')
    .replaceAll('__LORVAN_IPC_HTTP_FORM__', String(schemesAsHttp));
  // Callbacks live as window properties, as in a page.
  vm.runInContext(`with (window) { ${ipc} }`, context);
  vm.runInContext(`(function (window) { ${core} })(window)`, context);
  vm.runInContext(`with (window) { ${ipc} }`, context); // a second run changes nothing
  return { window, sent, messages, invoke: (...a) => window.__LORVAN_INTERNALS__.invoke(...a) };
}

const response = (status, type, body) => ({
  ok: status >= 200 && status < 300,
  status,
  headers: { get: (name) => (name === 'Content-Type' ? type : null) },
  text: async () => body,
  arrayBuffer: async () => new TextEncoder().encode(body).buffer,
});

test('a call is one POST on the ipc scheme with our headers and its arguments in one of them', async () => {
  const p = await page(() => response(200, 'application/json', '"Lorvan Dictionary"'));
  assert.equal(await p.invoke('plugin:window|title', { label: 'main\u00e9\u{1F600}\u007f' }), 'Lorvan Dictionary');
  assert.equal(p.sent.length, 1);
  const { url, init } = p.sent[0];
  assert.equal(url, 'ipc://localhost/plugin%3Awindow%7Ctitle');
  assert.equal(init.method, 'POST');
  // No request body at all: the host of the scheme form never reads one.
  assert.equal('body' in init, false);
  // Only characters a header value can hold; the JSON reads back as the arguments.
  const carried = init.headers['Lorvan-Body'];
  assert.equal(carried, '{"label":"main\\u00e9\\ud83d\\ude00\\u007f"}');
  assert.deepEqual(JSON.parse(carried), { label: 'main\u00e9\u{1F600}\u007f' });
  assert.equal(init.headers['Content-Type'], 'application/json');
  assert.equal(init.headers['Lorvan-Invoke-Key'], 'tok-123');
  assert.match(init.headers['Lorvan-Callback'], /^\d+$/);
  assert.match(init.headers['Lorvan-Error'], /^\d+$/);
  assert.notEqual(init.headers['Lorvan-Callback'], init.headers['Lorvan-Error']);
  assert.match(init.headers['Lorvan-Document'], /^[0-9a-f]{32}$/);
  // Both callbacks are gone once the call has settled.
  assert.equal(p.window[`_${init.headers['Lorvan-Callback']}`], undefined);
  assert.equal(p.window[`_${init.headers['Lorvan-Error']}`], undefined);
});

test('answers settle the promise by status and type', async () => {
  const cases = [
    [response(400, 'text/plain', 'Command plugin:window|close not allowed by ACL'), { error: 'Command plugin:window|close not allowed by ACL' }],
    [response(200, 'application/json', '{"width":1000}'), { value: { width: 1000 } }],
    [response(200, 'application/json', '{broken'), { errorMatches: /SyntaxError/ }],
  ];
  for (const [answer, expected] of cases) {
    const p = await page(() => answer);
    const outcome = await p.invoke('plugin:x|y').then((value) => ({ value }), (error) => ({ error }));
    if (expected.errorMatches) assert.match(outcome.error, expected.errorMatches);
    else assert.deepEqual(outcome, expected);
  }
  const bytes = await page(() => response(200, 'application/octet-stream', 'AB'));
  const buffer = await bytes.invoke('plugin:__LORVAN_CHANNEL__|fetch', new Uint8Array([1, 2]));
  assert.deepEqual([...new Uint8Array(buffer)], [65, 66]);
  // Bytes in the header are a list of numbers, as on the message road.
  assert.equal(bytes.sent[0].init.headers['Lorvan-Body'], '[1,2]');
  assert.equal(bytes.sent[0].init.headers['Content-Type'], 'application/json');
});

test('under the http form the arguments are the request body, bytes as they are', async () => {
  const p = await page(() => response(200, 'application/json', 'null'), 'http:', { schemesAsHttp: true });
  await p.invoke('plugin:window|title', { label: 'main' });
  const bytes = new Uint8Array([1, 2]);
  await p.invoke('plugin:__LORVAN_CHANNEL__|fetch', bytes);
  assert.equal(p.sent[0].init.body, '{"label":"main"}');
  assert.equal(p.sent[0].init.headers['Content-Type'], 'application/json');
  assert.equal(p.sent[1].init.body, bytes);
  assert.equal(p.sent[1].init.headers['Content-Type'], 'application/octet-stream');
  for (const { init } of p.sent) assert.equal('Lorvan-Body' in init.headers, false);
});

// Only a WebView2-style layer serves http://ipc.localhost/; anywhere else that address is
// loopback port 80, so remote pages there use the scheme itself, arguments in their header.
test('http(s) pages call http://ipc.localhost/ only where the layer serves schemes as http', async () => {
  const rows = [
    ['http:', true, 'http://ipc.localhost/plugin%3Aapp%7Cname', false],
    ['https:', true, 'http://ipc.localhost/plugin%3Aapp%7Cname', false],
    ['http:', false, 'ipc://localhost/plugin%3Aapp%7Cname', true],
    ['https:', false, 'ipc://localhost/plugin%3Aapp%7Cname', true],
    ['app:', false, 'ipc://localhost/plugin%3Aapp%7Cname', true],
  ];
  for (const [protocol, schemesAsHttp, url, inHeader] of rows) {
    const p = await page(() => response(200, 'application/json', 'null'), protocol, { schemesAsHttp });
    await p.invoke('plugin:app|name', { a: 1 });
    assert.equal(p.sent[0].url, url, `${protocol} ${schemesAsHttp}`);
    assert.equal('Lorvan-Body' in p.sent[0].init.headers, inHeader, `${protocol} ${schemesAsHttp}`);
    assert.equal('body' in p.sent[0].init, !inHeader, `${protocol} ${schemesAsHttp}`);
  }
});

test('after a failed request, this call and later ones go as host messages', async () => {
  const p = await page(() => Promise.reject(new TypeError('unreachable')));
  const first = p.invoke('plugin:window|title', { a: 1 });
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.equal(p.messages.length, 1);
  const message = p.messages[0];
  assert.deepEqual(
    { cmd: message.cmd, payload: message.payload, invokeKey: message.invokeKey },
    { cmd: 'plugin:window|title', payload: { a: 1 }, invokeKey: 'tok-123' },
  );
  // The token, the document, the command and the ids open the text, where the host reads them
  // before it looks at the arguments.
  assert.equal(message.text, `{"invokeKey":"tok-123","document":"${message.document}",` +
    `"cmd":"plugin:window|title","callback":${message.callback},"error":${message.error},"payload":{"a":1}}`);
  // The shell answers with settleCall, as its answer script does, naming the document: an
  // answer for another document is dropped.
  const settleCall = p.window.__LORVAN_INTERNALS__.settleCall;
  settleCall(message.callback, 'for another page', 'f'.repeat(32));
  settleCall(message.callback, 'for no page');
  settleCall(message.callback, 'Lorvan Dictionary', message.document);
  assert.equal(await first, 'Lorvan Dictionary');

  const second = p.invoke('plugin:window|close', new Uint8Array([7, 8]));
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.equal(p.sent.length, 1, 'no second request');
  assert.deepEqual(p.messages[1].payload, [7, 8]);
  p.window.__LORVAN_INTERNALS__.settleCall(p.messages[1].error, 'refused', p.messages[1].document);
  await assert.rejects(second, (e) => e === 'refused');
});
