// End-to-end harness: the real binary under Xvfb, driven by WebKitWebDriver through
// selenium-webdriver.
//
//   import { startApp } from './harness.mjs';
//   const app = await startApp({ env: { SOME_VAR: '1' } });
//   try {
//     await app.driver.getTitle();                 // the page, through WebDriver
//     const win = await app.findWindow('Lorvan Dictionary'); // { id, title, width, height }
//     await app.screenshot('/tmp/shot.png');       // the whole Xvfb screen
//     await app.readClipboard();                   // the X clipboard's text
//     await app.driver.close();                    // closes the window
//     await app.exitCode();                        // the binary's exit status (0 when closed)
//     await app.stderr();                          // what the binary wrote to standard error
//   } finally {
//     await app.stop();                            // always: driver, binary, Xvfb
//   }
//
// The binary is $LORVAN_BINARY (set by CTest), else build/lorvan-dictionary. It runs with
// LORVAN_AUTOMATION=true and WEBKIT_DISABLE_COMPOSITING_MODE=1 on a display of its own.
// startDisplay() gives a bare Xvfb display for tests that start the binary themselves.

import { spawn, execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { existsSync, readFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Builder, Capabilities } from 'selenium-webdriver';

// The client's own helpers, for tests that live outside this folder.
export { By, Key, until } from 'selenium-webdriver';

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '..', '..');

// Script helpers bound to a driver: `js` runs a script in the page, `jsAsync` an async function
// body whose result (or thrown error, as { error }) comes back, `waitFor` a named wait.
export function pageScripts(driver, waitMs = 20000) {
  return {
    js: (script, ...args) => driver.executeScript(script, ...args),
    jsAsync: (body, ...args) =>
      driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
     (async (...args) => { ${body} })(...[...arguments].slice(0, -1)).then(done, (e) => done({ error: String(e) }));`,
        ...args,
      ),
    waitFor: (what, probe, ms = waitMs) => driver.wait(probe, ms, `timed out waiting for ${what}`),
  };
}

export function binaryPath() {
  return process.env.LORVAN_BINARY ?? path.join(repoRoot, 'build', 'lorvan-dictionary');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, probe, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export function portOpen(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

export function stopChild(child, signal = 'SIGTERM') {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => { clearTimeout(timer); resolve(); });
    child.kill(signal);
  });
}

// Xvfb picks a free display itself and writes its number to the descriptor we give it.
export async function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let stderr = '';
  xvfb.stderr.on('data', (chunk) => { stderr += chunk; });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${stderr}`)));
  });
  const display = `:${number}`;
  return { display, child: xvfb, stop: () => stopChild(xvfb) };
}

// The screen as a PNG (ImageMagick's import).
export async function screenshot(display, file) {
  await run('import', ['-display', display, '-window', 'root', file]);
  return file;
}

// The text on the X clipboard of that display; empty when it holds none.
export async function readClipboard(display) {
  try {
    const { stdout } = await run('xclip', ['-display', display, '-o', '-selection', 'clipboard'],
      { timeout: 5000 });
    return stdout;
  } catch {
    return '';
  }
}

// Every named top-level window of the display: { id, title, width, height, x, y }.
export async function listWindows(display) {
  const { stdout } = await run('xwininfo', ['-display', display, '-root', '-tree']);
  const windows = [];
  for (const line of stdout.split('\n')) {
    const match = /^\s*(0x[0-9a-f]+) "(.*)":.*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/.exec(line);
    if (match) {
      windows.push({
        id: match[1], title: match[2], width: Number(match[3]), height: Number(match[4]),
        x: Number(match[5]), y: Number(match[6]),
      });
    }
  }
  return windows;
}

export async function startApp({ env = {}, binary = binaryPath() } = {}) {
  if (!existsSync(binary)) throw new Error(`no binary at ${binary} (set LORVAN_BINARY)`);
  const statusDir = await mkdtemp(path.join(os.tmpdir(), 'lorvan-e2e-'));
  const screen = await startDisplay();
  const port = await freePort();
  const appEnv = {
    ...process.env,
    ...env,
    DISPLAY: screen.display,
    LORVAN_AUTOMATION: 'true',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    LORVAN_E2E_STATUS_DIR: statusDir,
    LORVAN_E2E_BINARY: binary,
  };
  delete appEnv.WAYLAND_DISPLAY;
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`],
    { env: appEnv, stdio: ['ignore', 'ignore', 'inherit'] });
  let driver;
  const readPid = () => {
    try { return Number(readFileSync(path.join(statusDir, 'pid'), 'utf8')) || null; } catch { return null; }
  };
  const stop = async () => {
    if (driver) await driver.quit().catch(() => {});
    const pid = readPid();
    if (pid) { try { process.kill(pid, 'SIGTERM'); } catch { /* already gone */ } }
    await stopChild(driverProcess);
    await screen.stop();
    // The launcher may still be writing the exit status while the folder goes.
    await rm(statusDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  };
  try {
    await waitFor('WebKitWebDriver', () => portOpen(port));
    // The driver matches browserName against the name the app gives its automation session.
    const capabilities = new Capabilities();
    capabilities.setBrowserName('lorvan-dictionary');
    capabilities.set('webkitgtk:browserOptions', {
      binary: path.join(here, 'launch-recorded.sh'),
      args: [],
    });
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities(capabilities).build();
  } catch (error) {
    await stop();
    throw error;
  }
  return {
    driver,
    display: screen.display,
    child: driverProcess,
    stop,
    // The binary's process id, as its launcher recorded it.
    pid: () => waitFor('the app pid', readPid),
    // The binary's exit status once it has ended.
    exitCode: (timeoutMs = 20000) => waitFor('the app to exit', async () => {
      try {
        const text = await readFile(path.join(statusDir, 'exit'), 'utf8');
        return { code: Number(text) };
      } catch { return null; }
    }, timeoutMs).then(({ code }) => code),
    // What the binary wrote to standard error so far.
    stderr: () => readFile(path.join(statusDir, 'stderr'), 'utf8').catch(() => ''),
    screenshot: (file) => screenshot(screen.display, file),
    readClipboard: () => readClipboard(screen.display),
    listWindows: () => listWindows(screen.display),
    findWindow: (title) => waitFor(`a window titled ${title}`, async () =>
      (await listWindows(screen.display)).find((w) => w.title === title)),
  };
}
