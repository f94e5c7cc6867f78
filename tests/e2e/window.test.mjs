// The window keeps its dictionary: a file or a link dropped on it, a page sent by a redirect to
// a file, and a web process that is killed. Each case ends with the dictionary on screen and
// answering typing.
//
// The app runs with WebKit's inspector server, and WebKitWebDriver attaches to it (--target)
// instead of starting it: a web process that ends takes its WebDriver session with it, and only
// an attached driver can open a new session on the same, still running, app.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { Builder, Capabilities } from 'selenium-webdriver';
import {
  binaryPath, freePort, portOpen, screenshot, startDisplay, stopChild, waitFor as waitUntil,
} from './harness.mjs';

const run = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const dragSource = process.env.LORVAN_DRAG_SOURCE;

// Bounds that only a window that stopped answering reaches.
const FREEZE_MS = 20000;

// A probe that throws (a driver whose web process has just gone) counts as not yet.
const waitFor = (what, probe, ms = FREEZE_MS) =>
  waitUntil(what, async () => { try { return await probe(); } catch { return null; } }, ms);

// The app on a display of its own, with a driver attached to it.
async function startAttachedApp() {
  const screen = await startDisplay();
  const [inspectorPort, driverPort] = [await freePort(), await freePort()];
  const env = {
    ...process.env,
    DISPLAY: screen.display,
    LORVAN_AUTOMATION: 'true',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`,
  };
  delete env.WAYLAND_DISPLAY;
  const app = spawn(binaryPath(), [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  app.stderr.on('data', (chunk) => { stderr += chunk; });
  let driverProcess = null;
  let session = null;
  const stop = async () => {
    if (session) await session.quit().catch(() => {});
    await stopChild(app);
    if (driverProcess) await stopChild(driverProcess);
    await screen.stop();
  };
  try {
    await waitFor('the inspector server', () => portOpen(inspectorPort));
    driverProcess = spawn('WebKitWebDriver',
      [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`],
      { env, stdio: ['ignore', 'ignore', 'inherit'] });
    await waitFor('WebKitWebDriver', () => portOpen(driverPort));
  } catch (error) {
    await stop();
    throw error;
  }
  const openSession = () => {
    const capabilities = new Capabilities();
    capabilities.setBrowserName('lorvan-dictionary');
    return new Builder().usingServer(`http://127.0.0.1:${driverPort}`)
      .withCapabilities(capabilities).build();
  };
  return {
    display: screen.display,
    env,
    pid: app.pid,
    stderr: () => stderr,
    // The session open now; a new one when the last went with its web process.
    driver: async () => {
      if (session) {
        const alive = await session.getCurrentUrl().then(() => true, () => false);
        if (alive) return session;
        await session.quit().catch(() => {});
      }
      session = await openSession();
      return session;
    },
    stop,
  };
}

// The dictionary as the user sees it: the app's start page with its English list.
async function assertDictionaryShown(app) {
  // A session asked for anew each time: the one open may be going with its web process.
  const driver = await waitFor('the English list', async () => {
    const session = await app.driver();
    const listed = await session.executeScript('return !!document.querySelector("main ul > li")');
    return listed && session;
  });
  const js = (script) => driver.executeScript(script);
  assert.equal(await driver.getCurrentUrl(), 'app://localhost/');
  assert.equal(await js('return document.querySelector("h2").textContent'), 'The Lorvan Dictionary');
  return driver;
}

// ... and answering: typing a word into the search box brings that word to the top of the list.
async function assertDictionaryAnswersTyping(app, word) {
  const driver = await assertDictionaryShown(app);
  const firstRow = () =>
    driver.executeScript('return document.querySelector("main ul > li").textContent');
  assert.ok(!(await firstRow()).startsWith(word), `${word} is not on top before it is typed`);
  await driver.findElement({ css: 'main input' }).sendKeys(word);
  await waitFor(`the list to follow the typing of ${word}`,
    async () => (await firstRow()).startsWith(word));
}

// Drags the drag source's button (shown beside the app's window) onto the page and lets go, as
// a user would with the mouse, `times` times; resolves once the last drag is over. WebKit's own
// handling of a dropped file navigates only when the drop comes before its answer to the last
// move over the page, so each drag lets go at once and a file is dropped more than once.
async function dropOnWindow(app, uri, targets, times) {
  const source = spawn(dragSource, ['1080', '100', uri, ...targets],
    { env: app.env, stdio: ['ignore', 'pipe', 'inherit'] });
  let said = '';
  source.stdout.on('data', (chunk) => { said += chunk; });
  const count = (word) => said.split('\n').filter((line) => line.startsWith(word)).length;
  try {
    await waitFor('the drag source', async () => said.includes('ready'));
    const xdotool = (...args) => run('xdotool', args, { env: app.env });
    for (let drag = 1; drag <= times; drag++) {
      const asked = count('data');
      await xdotool('mousemove', '1160', '140');
      await xdotool('mousedown', '1');
      const path = [[1150, 142], [1120, 150], [1040, 180], [900, 250], [700, 350], [520, 420],
        [500, 430]];
      for (const [x, y] of path) {
        await sleep(150);
        await xdotool('mousemove', String(x), String(y));
      }
      await xdotool('mouseup', '1');
      await waitFor('the drag to end', async () => count('end') === drag);
      assert.ok(count('data') > asked, 'the window under the pointer asked for what was dropped');
      await sleep(500);
    }
  } finally {
    await stopChild(source);
  }
}

// The line that a web process ending and being replaced leaves on standard error.
const processEnded =
  /^the page's web process crashed or was killed; loading app:\/\/localhost\/ again$/;

// A loopback server: "/page" is a page of its own, "/to-file" answers 302 to a file.
async function startServer(fileAddress) {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    if (request.url === '/to-file') {
      response.writeHead(302, { Location: fileAddress });
      response.end();
    } else {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!DOCTYPE html><title>elsewhere</title><p>not the dictionary</p>');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, asked, close: () => server.close() };
}

// The app's web process children, by pid.
async function webProcesses(app) {
  const { stdout } = await run('pgrep', ['-P', String(app.pid)]).catch(() => ({ stdout: '' }));
  const found = [];
  for (const child of stdout.trim().split('\n').filter(Boolean)) {
    const name = await readFile(`/proc/${child}/comm`, 'utf8').catch(() => '');
    if (name.startsWith('WebKitWebProces')) found.push(Number(child));
  }
  return found;
}

async function killWebProcess(app) {
  const found = await webProcesses(app);
  assert.equal(found.length, 1, 'the app has one web process');
  process.kill(found[0], 'SIGKILL');
  return found[0];
}

const cases = [
  {
    name: 'a file dropped on the window is taken by the shell: the window stays on the dictionary',
    act: (app, { file }) => dropOnWindow(app, file, ['text/uri-list'], 4),
    stderr: [],
  },
  {
    name: 'a link dropped on the window is taken by the shell: the window never goes there',
    act: (app, { server }) =>
      dropOnWindow(app, `${server.origin}/page`, ['text/uri-list', 'text/plain'], 2),
    stderr: [],
    nothingAsked: true,
  },
  {
    name: 'a page sent to a file by a 302 comes back as the dictionary in a fresh web process',
    act: async (app, { server }) => {
      const driver = await app.driver();
      await driver.executeScript(`location.href = ${JSON.stringify(`${server.origin}/to-file`)}`);
      await waitFor('the redirect to be followed', async () => server.asked.includes('/to-file'));
    },
    stderr: [processEnded],
  },
  {
    name: 'a killed web process is replaced: the dictionary comes back in a fresh one',
    act: killWebProcess,
    stderr: [processEnded],
  },
];

for (const c of cases) {
  test(c.name, { skip: dragSource ? false : 'LORVAN_DRAG_SOURCE is not set' }, async () => {
    const folder = await mkdtemp(path.join(os.tmpdir(), 'lorvan-window-'));
    const fileName = path.join(folder, 'dropped.html');
    await writeFile(fileName, '<!DOCTYPE html><title>a file</title><p>a file, not the dictionary</p>');
    const file = `file://${fileName}`;
    const server = await startServer(file);
    const app = await startAttachedApp();
    try {
      await assertDictionaryShown(app);
      await c.act(app, { file, server });
      await sleep(1000);  // what the action set going has its time to happen
      await assertDictionaryAnswersTyping(app, 'water');
      if (process.env.LORVAN_E2E_SHOTS) {
        await screenshot(app.display, path.join(process.env.LORVAN_E2E_SHOTS,
          `window-${cases.indexOf(c)}.png`));
      }
      if (c.nothingAsked) assert.deepEqual(server.asked, [], 'the window never asked for the link');
      const lines = app.stderr().split('\n').filter(Boolean);
      assert.equal(lines.length, c.stderr.length, `standard error: ${app.stderr()}`);
      c.stderr.forEach((pattern, i) => assert.match(lines[i], pattern));
    } finally {
      await app.stop();
      server.close();
      await rm(folder, { recursive: true, force: true });
    }
  });
}

test('a web process that keeps ending is not restarted for ever: the window shows an error page', async () => {
  const app = await startAttachedApp();
  try {
    await assertDictionaryShown(app);
    // Each end comes once the page is back: WebKit itself aborts the app when a web process
    // ends before it has told its pid.
    for (let end = 1; end <= 4; end++) {
      await killWebProcess(app);
      if (end < 4) await assertDictionaryShown(app);
    }
    await waitFor('the error page', async () => (await app.driver()).executeScript(
      'return document.querySelector("h1")?.textContent === "The dictionary stopped working"'));
    const lines = app.stderr().split('\n').filter(Boolean);
    assert.equal(lines.length, 4, app.stderr());
    lines.slice(0, 3).forEach((line) => assert.match(line, processEnded));
    assert.match(lines[3], /again: more than 3 times within 60 seconds, so it is not restarted; the window shows an error page$/);
  } finally {
    await app.stop();
  }
});
