// A granted call whose answer holds bytes that are not UTF-8: the home directory and the working
// directory both end in byte 0xFF here. Each road writes the byte as U+FFFD, and the app lives on
// (the request road once ended it with code 101).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmod, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { binaryPath, startApp } from './harness.mjs';
import { pageCallHelpers } from './pageCallHelpers.mjs';

let app;
let folder;

const { inPage } = pageCallHelpers(() => app.driver);

before(async () => {
  folder = await mkdtemp(path.join(os.tmpdir(), 'lorvan-bytes-'));
  await mkdir(Buffer.concat([Buffer.from(`${folder}/home-`), Buffer.from([0xff])]));
  // The binary sees HOME and its working directory as bytes, which no JavaScript string can
  // hold: a small launcher sets both and hands over to it.
  const launcher = path.join(folder, 'launch.sh');
  await writeFile(launcher, `#!/bin/sh
HOME=$(printf '%s/home-\\377' ${JSON.stringify(folder)})
export HOME
cd "$HOME" || exit 1
exec ${JSON.stringify(binaryPath())} "$@"
`);
  await chmod(launcher, 0o755);
  app = await startApp({ binary: launcher });
  await app.driver.wait(async () => (await app.driver.getCurrentUrl()) === 'app://localhost/', 20000);
  await app.driver.wait(() => app.driver.executeScript('return document.readyState === "complete"'), 20000);
});

after(async () => {
  if (app) await app.stop();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('answers holding bytes that are not UTF-8 reach the page with U+FFFD on both roads', async () => {
  const calls = `
    const internals = window.__LORVAN_INTERNALS__;
    const outcome = (command, args) =>
      internals.invoke(command, args).then((value) => ({ value }), (error) => ({ error }));
    return {
      home: await outcome('plugin:path|resolve_directory', { directory: 'home' }),
      below: await outcome('plugin:path|resolve_directory', { directory: 'home', path: 'x' }),
      working: await outcome('plugin:path|resolve', { paths: ['x'] }),
    };`;
  const home = `${folder}/home-\ufffd`;
  const expected = {
    home: { value: home },
    below: { value: `${home}/x` },
    working: { value: `${home}/x` },
  };
  assert.deepEqual(await inPage(calls), expected, 'request road');
  const byMessage = await inPage(`
    const realFetch = window.fetch;
    window.fetch = () => Promise.reject(new TypeError('unreachable'));
    try { ${calls} } finally { window.fetch = realFetch; }`);
  assert.deepEqual(byMessage, expected, 'message road');
  assert.deepEqual(await inPage(`return window.__LORVAN_INTERNALS__.invoke('plugin:window|title');`),
    'Lorvan Dictionary');
});
