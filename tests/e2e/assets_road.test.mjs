// The asset road in the real window: the start page comes from the embedded table, and fetches
// from the page get each file's exact bytes with its type, the start page standing in for
// paths that name no file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startApp } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(here, '..', '..', 'web', 'out');

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Fetches `address` from the page; the answer's status, headers and a digest of its bytes.
async function fetchFromPage(driver, address) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    fetch(arguments[0]).then(async (response) => {
      const bytes = await response.arrayBuffer();
      const digest = await crypto.subtle.digest('SHA-256', bytes);
      done({
        status: response.status,
        type: response.headers.get('Content-Type'),
        origin: response.headers.get('Access-Control-Allow-Origin'),
        length: bytes.byteLength,
        sha256: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join(''),
      });
    }, (error) => done({ error: String(error) }));
  `, address);
}

test('the start page and fetched assets come from the embedded table', async () => {
  const app = await startApp();
  try {
    assert.equal(await app.driver.getCurrentUrl(), 'app://localhost/');
    const startPage = await readFile(path.join(siteDir, 'index.html'));
    const cases = [
      { address: '/lorvantoenglish.json', file: 'lorvantoenglish.json', type: 'application/json' },
      { address: '/cenglishtolorvan.json?fresh=1', file: 'cenglishtolorvan.json', type: 'application/json' },
      { address: '/', file: 'index.html', type: 'text/html' },
      { address: '/fonts/Bokor-Regular.ttf', file: 'fonts/Bokor-Regular.ttf', type: 'application/font-sfnt' },
      { address: '/favicon.ico', file: 'favicon.ico', type: 'image/vnd.microsoft.icon' },
      { address: '/dictionary/', file: 'dictionary.html', type: 'text/html' },
      { address: '/no-such-file.json', file: 'index.html', type: 'text/html' },
    ];
    for (const c of cases) {
      const expected = await readFile(path.join(siteDir, c.file));
      const answer = await fetchFromPage(app.driver, c.address);
      assert.equal(answer.error, undefined, c.address);
      assert.equal(answer.status, 200, c.address);
      assert.equal(answer.type, c.type, c.address);
      assert.equal(answer.origin, 'app://localhost', c.address);
      assert.equal(answer.length, expected.length, c.address);
      assert.equal(answer.sha256, sha256(expected), c.address);
    }
    // What the window shows is the start page's own text.
    const heading = await app.driver.executeScript('return document.title');
    assert.ok(startPage.toString('utf8').includes(`<title>${heading}</title>`), heading);

    if (process.env.LORVAN_E2E_SHOTS) {
      await app.screenshot(path.join(process.env.LORVAN_E2E_SHOTS, 'assets-road.png'));
    }
  } finally {
    await app.stop();
  }
});
