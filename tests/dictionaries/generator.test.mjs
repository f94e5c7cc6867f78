// The sample dictionaries come from tools/dictionaries: two runs of the
// generator, on the packages its lock file installs, write the shipped bytes.
import { it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const generator = path.join(root, 'tools/dictionaries');
const FILES = ['cenglishtolorvan.json', 'lorvantoenglish.json', 'dictionary.json'];

it('two runs of the generator write the shipped files byte for byte', async () => {
  assert.ok(fs.existsSync(path.join(generator, 'node_modules/.package-lock.json')), 'npm ci in tools/dictionaries first');
  const outs = [1, 2].map(() => fs.mkdtempSync(path.join(os.tmpdir(), 'lorvan-dictionaries-')));
  try {
    await Promise.all(outs.map((out) => promisify(execFile)(process.execPath, ['generate.mjs', '--out', out], { cwd: generator, maxBuffer: 1 << 24 })));
    for (const out of outs) {
      for (const name of FILES) {
        const made = fs.readFileSync(path.join(out, name));
        assert.ok(made.equals(fs.readFileSync(path.join(root, 'web/public', name))), `${name} from ${out}`);
      }
    }
  } finally {
    for (const out of outs) fs.rmSync(out, { recursive: true, force: true });
  }
});
