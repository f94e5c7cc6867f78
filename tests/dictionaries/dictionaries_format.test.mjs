// The three shipped dictionaries: byte layout, record shape and the figures
// that the lookup views and the documentation rely on.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const publicDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web/public');
const read = (name) => {
  const bytes = fs.readFileSync(path.join(publicDir, name));
  const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  return { bytes, text, value: JSON.parse(text) };
};
const files = {
  english: read('cenglishtolorvan.json'),
  lorvan: read('lorvantoenglish.json'),
  glossary: read('dictionary.json'),
};
const english = files.english.value;
const lorvan = files.lorvan.value;
const glossary = files.glossary.value;
const partA = english.slice(0, 13825);
const partB = english.slice(13825);

// The English view's index: trimmed, lower-cased word, records in file order.
const keyOf = (word) => word.trim().toLowerCase();
const index = new Map();
for (const r of english) {
  const key = keyOf(r.word);
  if (!key) continue;
  if (!index.has(key)) index.set(key, []);
  index.get(key).push(r);
}
const keys = [...index.keys()];
const collator = new Intl.Collator('en');

// The English view's ranking: exact, then prefix, then containing matches.
function rank(query) {
  const q = query.toLowerCase();
  return keys
    .filter((k) => k.includes(q))
    .sort((a, b) => {
      if (a === q) return -1;
      if (b === q) return 1;
      const pa = a.startsWith(q);
      const pb = b.startsWith(q);
      if (pa !== pb) return pa ? -1 : 1;
      return a.localeCompare(b, 'en');
    });
}

// Glossary member to English record, as the glossary's conversion rule says.
function convert(glossaryValue) {
  const out = [];
  for (const [key, value] of Object.entries(glossaryValue)) {
    const m = /\([^)]*\)/.exec(value);
    if (!m) continue;
    out.push({
      word: `${key} `,
      verb: m[0],
      meaning: value.slice(m.index + m[0].length).replace(/^ +/, '').normalize('NFC'),
      const: ' ',
      source: '',
    });
  }
  return out;
}

const countWhere = (list, test) => list.filter(test).length;

describe('byte layout', () => {
  const layouts = [
    // file, lines, escapes that may occur inside values
    ['english', 141164, ['"', '\\']],
    ['lorvan', 25370, ['"', 'n']],
    ['glossary', 6344, ['"', '\\']],
  ];
  for (const [name, lines, escapes] of layouts) {
    it(`${name}: UTF-8 without BOM, LF only, one final line feed, standard pretty-printing`, () => {
      const { bytes, text, value } = files[name];
      assert.notDeepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
      assert.ok(!text.includes('\r'));
      assert.ok(text.endsWith('\n') && !text.endsWith('\n\n'));
      assert.equal(text, `${JSON.stringify(value, null, 2)}\n`);
      assert.equal(text.split('\n').length - 1, lines);
    });
    it(`${name}: only the documented escapes, non-ASCII written raw`, () => {
      const used = new Set([...files[name].text.matchAll(/\\(.)/g)].map((m) => m[1]));
      assert.deepEqual([...used].sort(), escapes.slice().sort());
    });
  }

  it('escape counts', () => {
    const tally = (name) => {
      const t = {};
      for (const [, c] of files[name].text.matchAll(/\\(.)/g)) t[c] = (t[c] ?? 0) + 1;
      return t;
    };
    assert.deepEqual(tally('english'), { '"': 4, '\\': 1 });
    assert.deepEqual(tally('glossary'), { '"': 4, '\\': 1 });
    assert.deepEqual(tally('lorvan'), { '"': 5, n: 2553 });
  });
});

describe('record shape', () => {
  const shapes = [
    ['english', english, ['word', 'verb', 'meaning', 'const', 'source'], 20166],
    ['lorvan', lorvan, ['lorvan', 'english'], 6342],
  ];
  for (const [name, list, members, count] of shapes) {
    it(`${name}: an array of ${count} objects with exactly ${members.join(', ')}, all strings`, () => {
      assert.ok(Array.isArray(list));
      assert.equal(list.length, count);
      for (const r of list) {
        assert.deepEqual(Object.keys(r), members);
        for (const m of members) assert.equal(typeof r[m], 'string');
      }
    });
  }

  it('glossary: one object of 6,342 distinct keys with string values', () => {
    assert.ok(glossary && typeof glossary === 'object' && !Array.isArray(glossary));
    const entries = Object.entries(glossary);
    assert.equal(entries.length, 6342);
    // JSON.parse merges repeated keys, so count the member lines as well.
    assert.equal(files.glossary.text.split('\n').length - 3, 6342);
    for (const [, v] of entries) assert.equal(typeof v, 'string');
  });

  it('no control character but the line feeds of the Lorvan file', () => {
    const controls = (s) => /[\u0000-\u001f\u007f]/.test(s.replace(/\n/g, ''));
    for (const r of english) for (const v of Object.values(r)) assert.ok(!/[\u0000-\u001f\u007f]/.test(v));
    for (const [k, v] of Object.entries(glossary)) assert.ok(!/[\u0000-\u001f\u007f]/.test(k + v));
    for (const r of lorvan) assert.ok(!controls(r.lorvan) && !controls(r.english));
  });

  it('characters beyond ASCII: the Myanmar block and the few documented others', () => {
    const myanmar = (c) => c >= 0x1000 && c <= 0x109f;
    const outside = (texts, extra) => {
      const found = new Set();
      for (const t of texts) for (const ch of t) {
        const c = ch.codePointAt(0);
        if (c > 0x7f && !myanmar(c) && !extra.includes(c)) found.add(c.toString(16));
      }
      return [...found];
    };
    const cases = [
      ['English file', english.flatMap((r) => Object.values(r)), [0x300, 0x301, 0x201a, 0xa7, 0x315]],
      ['Lorvan headwords', lorvan.map((r) => r.lorvan), [0x2014]],
      ['English definitions', lorvan.map((r) => r.english), [0x2014, 0xb0, 0xf7, 0xbd, 0x221a, 0xd7, 0x2212, 0xbc, 0xbe, 0x2713, 0x2013, 0x271d, 0x25a0]],
      ['glossary', Object.entries(glossary).flat(), [0x315]],
    ];
    for (const [name, texts, extra] of cases) assert.deepEqual(outside(texts, extra), [], name);
    // Latin letters in a headword only in the one record that holds English text.
    assert.deepEqual(lorvan.map((r, i) => (/[A-Za-z]/.test(r.lorvan) ? i + 1 : 0)).filter(Boolean), [49]);
  });

  it('normalization form C everywhere but three glossary values', () => {
    const nfc = (s) => s === s.normalize('NFC');
    for (const r of english) for (const v of Object.values(r)) assert.ok(nfc(v));
    for (const r of lorvan) assert.ok(nfc(r.lorvan) && nfc(r.english));
    assert.ok(Object.keys(glossary).every(nfc));
    const off = Object.values(glossary).filter((v) => !nfc(v));
    assert.equal(off.length, 3);
    for (const v of off) assert.ok(v.includes('\u103a\u1037'));
  });
});

describe('English-to-Lorvan file', () => {
  it('part A and part B by source, each with its own conventions', () => {
    assert.ok(partA.every((r) => r.source === 'Angolo-Lorvan Dictionary'));
    assert.ok(partB.every((r) => r.source === '' && r.const === ' '));
    assert.equal(countWhere(partA, (r) => r.word.endsWith('  ')), 2);
    assert.ok(partA.every((r) => r.word.endsWith(' ') && r.const.endsWith(' ') && !r.word.startsWith(' ')));
    assert.equal(countWhere(partA, (r) => r.verb === ''), 792);
    assert.ok(partA.every((r) => !r.meaning.includes(',')));
    assert.equal(countWhere(english, (r) => !r.word.endsWith(' ')), 1);
  });

  it('part B is the converted glossary but for two records that lose a stray sign', () => {
    const converted = convert(glossary);
    assert.equal(converted.length, partB.length);
    const differing = [];
    converted.forEach((c, i) => {
      if (JSON.stringify(c) !== JSON.stringify(partB[i])) differing.push(i);
    });
    assert.equal(differing.length, 2);
    for (const i of differing) {
      const { word, ...rest } = partB[i];
      const { word: convertedWord, ...convertedRest } = converted[i];
      assert.deepEqual(rest, convertedRest);
      const stripped = convertedWord.replace(/[\u1000-\u109f]/g, '');
      assert.ok(word === stripped || word === stripped.trimEnd());
    }
    assert.deepEqual(differing.map((i) => partB[i].word), ['hay ', 'tether']);
  });

  it('keys after trim and lower-casing, by part', () => {
    const keysA = new Set(partA.map((r) => keyOf(r.word)));
    const keysB = new Set(partB.map((r) => keyOf(r.word)));
    const both = [...keysA].filter((k) => keysB.has(k)).length;
    assert.deepEqual([index.size, keysA.size, keysB.size, both], [14745, 12675, 6335, 4265]);
  });

  it('key-size distribution and the named five- and six-record keys', () => {
    const sizes = {};
    for (const list of index.values()) sizes[list.length] = (sizes[list.length] ?? 0) + 1;
    assert.deepEqual(sizes, { 1: 10184, 2: 3760, 3: 752, 4: 41, 5: 6, 6: 2 });
    const named = (n) => keys.filter((k) => index.get(k).length === n).sort();
    assert.deepEqual(named(5), ['miss', 'right', 'sound', 'trim', 'wax', 'well']);
    assert.deepEqual(named(6), ['light', 'still']);
    for (const k of named(6)) assert.deepEqual(index.get(k).map((r) => r.source !== ''), [true, true, true, true, true, false]);
  });

  it('records of one key keep file order, part A before part B', () => {
    for (const list of index.values()) {
      const firstB = list.findIndex((r) => r.source === '');
      if (firstB >= 0) assert.ok(list.slice(firstB).every((r) => r.source === ''));
    }
    assert.deepEqual(index.get('abbot').map((r) => english.indexOf(r) + 1), [9, 13827]);
    assert.deepEqual(index.get('chin').map((r) => r.word), ['chin ', 'Chin ', 'chin ']);
    assert.equal(index.get('bible')[0].word, 'Bible ');
  });

  const queries = [
    // query, rows, first rows, last rows
    ['', 14745, ['(a name) to conjure with', '(affect) materially', '(all) but (me)'], ['zone', 'zoo', 'zoology', '\u103estain', '\u103estare']],
    ['light', 31, ['light'], ['twilight', 'unenlightened']],
    ['light ', 2, ['cast light on', 'in the light of'], []],
    ['honour', 4, ['dishonour', 'honor / honour', '\u1037honour', 'time-honoured'], []],
    ['a', 7528, ['a'], []],
    ['zzz', 0, [], []],
  ];
  for (const [q, rows, first, last] of queries) {
    it(`English query ${JSON.stringify(q)} gives ${rows} rows`, () => {
      const r = rank(q);
      assert.equal(r.length, rows);
      assert.deepEqual(r.slice(0, first.length), first);
      assert.deepEqual(r.slice(r.length - last.length), last);
    });
  }

  it('the "a" query: 951 prefix rows after "a", then "(a name) to conjure with"', () => {
    const r = rank('a');
    assert.ok(r.slice(1, 952).every((k) => k.startsWith('a')));
    assert.equal(r[952], '(a name) to conjure with');
    assert.equal(countWhere(keys, (k) => k.startsWith('(')), 17);
  });
});

describe('Lorvan-to-English file', () => {
  const groups = [
    [0x1000, 545], [0x1001, 222], [0x1002, 74], [0x1003, 78], [0x1004, 2], [0x1005, 232], [0x1006, 183],
    [0x100a, 26], [0x1010, 1349], [0x1011, 300], [0x1012, 185], [0x1014, 219], [0x1015, 261],
    [0x1066, 265], [0x1016, 182], [0x1018, 171], [0x1019, 454], [0x101a, 64], [0x101b, 16], [0x101c, 693],
    [0x101d, 61], [0x101e, 319], [0x101f, 137], [0x1021, 302], [0x1027, 2],
  ];
  // Records that the documentation places in a group they do not begin with.
  const strays = { 49: null, 3931: 0x1015, 3941: 0x1015, 6300: 0x1012 };

  it('groups by first letter in the printed order and sizes', () => {
    let position = 0;
    for (const [letter, size] of groups) {
      for (let i = 0; i < size; i++) {
        position++;
        const first = lorvan[position - 1].lorvan.codePointAt(0);
        if (position in strays) {
          if (strays[position] !== null) assert.equal(first, strays[position], `record ${position}`);
        } else {
          assert.equal(first, letter, `record ${position}`);
        }
      }
    }
    assert.equal(position, lorvan.length);
    assert.equal(lorvan[0].lorvan.trimEnd(), '\u1000');
  });

  it('headwords: distinct texts, duplicates and near-duplicates at their positions', () => {
    assert.equal(new Set(lorvan.map((r) => r.lorvan)).size, 6334);
    const at = (p) => lorvan[p - 1];
    for (const [a, b] of [[1249, 1268], [1580, 1621], [2548, 2551], [3032, 6300], [3420, 3421], [3701, 3706], [4988, 4989], [5439, 5440]]) {
      assert.equal(at(a).lorvan, at(b).lorvan, `${a}/${b}`);
      assert.equal(at(a).english === at(b).english, a === 2548, `${a}/${b}`);
    }
    for (const [a, b] of [[2546, 2549], [2547, 2550]]) {
      assert.notEqual(at(a).lorvan, at(b).lorvan);
      assert.equal(at(a).lorvan.trimEnd(), at(b).lorvan.trimEnd());
    }
  });

  it('blanks: trailing, inside, and what a one-blank query matches', () => {
    const heads = lorvan.map((r) => r.lorvan);
    assert.equal(countWhere(heads, (h) => / $/.test(h) && !/  $/.test(h)), 3038);
    assert.equal(countWhere(heads, (h) => /  $/.test(h)), 3);
    assert.equal(countWhere(heads, (h) => h.startsWith(' ')), 0);
    assert.equal(countWhere(heads, (h) => h.trimEnd().includes(' ')), 6);
    assert.equal(countWhere(heads, (h) => h.includes('\u2014')), 5);
    assert.equal(countWhere(heads, (h) => h.includes(' ')), 3047);
  });

  const lorvanQueries = [
    // query, matching record positions (or their count)
    ['\u1000', 1863],
    ['sugar', [49]],
    ['SUGAR', [49]],
    ['a', [49]],
    ['\u1000\u103d\u1062\u103a\u1001\u103b\u102f...', []],
    ['\u1000\u103d\u1062\u103a\u1001\u103b\u102f', []],
  ];
  for (const [q, want] of lorvanQueries) {
    it(`Lorvan query ${JSON.stringify(q)}`, () => {
      const hits = [];
      lorvan.forEach((r, i) => {
        if (r.lorvan.toLowerCase().includes(q.toLowerCase())) hits.push(i + 1);
      });
      if (Array.isArray(want)) assert.deepEqual(hits, want);
      else assert.equal(hits.length, want);
    });
  }

  it('the odd records: line feeds, empty definitions, the English headword, the quoted definition', () => {
    const at = (p) => lorvan[p - 1];
    assert.deepEqual(lorvan.map((r, i) => (r.lorvan.includes('\n') ? i + 1 : 0)).filter(Boolean), [29, 43]);
    assert.deepEqual(lorvan.map((r, i) => (r.english === '' ? i + 1 : 0)).filter(Boolean), [48, 49]);
    assert.equal(at(49).lorvan.length, 57);
    assert.ok(at(49).lorvan.endsWith('"'));
    assert.ok(lorvan.every((r) => r.lorvan.trimEnd().length <= 57));
    assert.ok(at(4091).english.startsWith('""') && at(4091).english.endsWith('""'));
  });
});

describe('glossary', () => {
  const members = Object.keys(glossary);
  const firstTag = (v) => /\([^)]*\)/.exec(v)?.[0] ?? null;

  it('first tags and their counts', () => {
    const counts = {};
    for (const v of Object.values(glossary)) {
      const t = firstTag(v);
      counts[t] = (counts[t] ?? 0) + 1;
    }
    assert.deepEqual(counts, {
      '(n)': 3881, '(v)': 1309, '(adj)': 864, '(adv)': 105, '(pron)': 47, '(prep)': 43, '(a)': 41,
      '(adj/n)': 13, '(conj)': 13, '(det)': 6, '(a/n)': 3, '(n/a)': 3, '(pro)': 3, '(adv/prep)': 2,
      '(adj/adv)': 1, '(adv )': 1, '(adv/v)': 1, '(con/prep)': 1, '(informal, written)': 1, '(n/prep)': 1,
      '(prep/adv)': 1, '(v/adj)': 1, null: 1,
    });
  });

  it('the member without a tag is "word", member 6,274', () => {
    assert.equal(members.indexOf('word'), 6273);
    assert.equal(firstTag(glossary.word), null);
    assert.equal(index.get('word').length, 1);
  });

  it('text before the first tag only in "bow", "kung" and "lagoon"', () => {
    const before = members.filter((k) => firstTag(glossary[k]) && !glossary[k].startsWith(firstTag(glossary[k])));
    assert.deepEqual(before.sort(), ['bow', 'kung', 'lagoon']);
  });

  it('keys: trimmed, six case pairs, five stray native signs', () => {
    assert.ok(members.every((k) => k === k.trim()));
    const lower = new Map();
    for (const k of members) lower.set(k.toLowerCase(), (lower.get(k.toLowerCase()) ?? 0) + 1);
    assert.equal([...lower.values()].filter((n) => n === 2).length, 6);
    assert.equal(countWhere(members, (k) => /[\u1000-\u109f]/.test(k)), 5);
  });
});
