// The real binary: no display, the main window under Xvfb, the main thread, closing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { binaryPath, startApp } from './harness.mjs';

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
