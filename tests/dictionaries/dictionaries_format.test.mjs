// The three shipped dictionaries: byte layout, record shape and the target
// figures of the dictionary format that the lookup views rely on.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { englishKey, headwordIndex, convertGlossary } from '../../tools/dictionaries/lib/english_records.mjs';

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

const index = headwordIndex(english);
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
    it(`${name}: only the format's escapes, non-ASCII written raw`, () => {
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

  it('characters beyond ASCII: the Myanmar block and the few listed others', () => {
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
    const converted = convertGlossary(glossary);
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
    const keysA = new Set(partA.map((r) => englishKey(r.word)));
    const keysB = new Set(partB.map((r) => englishKey(r.word)));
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
  // Records placed in a group whose letter they do not begin with.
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

// The target figures for the content of the three files, as this table
// writes them down: each row names the figure, its target value and how it is
// measured.
describe('target figures', () => {
  const hasCapital = (s) => /[A-Z]/.test(s);
  const tally = (items) => {
    const t = {};
    for (const x of items) t[x] = (t[x] ?? 0) + 1;
    return t;
  };
  const outOfOrder = (texts) => texts.reduce((n, t, i) => n + (i && texts[i - 1] > t ? 1 : 0), 0);
  const myanmar = (texts) => {
    const found = new Set();
    for (const t of texts) for (const ch of t) if (/[\u1000-\u109f]/.test(ch)) found.add(ch.codePointAt(0));
    return found;
  };
  const range = (from, to) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
  const missing = (set, wanted) => wanted.filter((c) => !set.has(c)).map((c) => c.toString(16));
  const hex = (c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
  const alternatives = (meaning) => meaning.split(/ +: +/).length;
  const asSpelt = (r) => r.const.replace(/[-' ]/g, '') === r.word.replace(/ /g, '');
  const headwords = partA.filter((r) => r.verb !== '');
  const phrases = partA.filter((r) => r.verb === '');
  const definitions = lorvan.map((r) => r.english);
  const glossaryKeys = Object.keys(glossary);
  const glossaryValues = Object.values(glossary);
  const afterTag = (v) => {
    const m = /\([^)]*\)/.exec(v);
    return m && v[m.index + m[0].length];
  };
  const around = (key, before, after) => {
    const i = glossaryKeys.indexOf(key);
    return glossaryKeys.slice(i - before, i + after + 1);
  };
  const englishSet = myanmar(english.flatMap((r) => Object.values(r)));
  const lorvanSet = myanmar(lorvan.flatMap((r) => [r.lorvan, r.english]));
  const glossarySet = myanmar(Object.entries(glossary).flat());
  const sharedTexts = Object.values(tally(definitions)).filter((n) => n > 1);
  const abide = partA.findIndex((r) => r.word === 'abide ');

  const FIGURES = [
    ['part A labels, each with its records', {
      'n. ': 5207, 'a. ': 3253, 'v .t. ': 2254, '': 792, 'v .i. ': 738, 'adv . ': 449, 'v.t. / n. ': 434, 'n. / a. ': 135,
      'a. / n. ': 103, 'v.i. / n. ': 88, 'a. / adv . ': 45, 'n. / n. ': 38, 'a. / a. ': 32, 'prep. ': 28, 'n. / v.t. ': 21,
      'pron. ': 18, 'v.t. / a. ': 16, 'conj. ': 15, 'v.i. / a. ': 12, 'p.a. ': 11, 'prep. / adv . ': 10, 'v. ': 8,
      'v.t. / v .t. ': 8, 'int. ': 7, 'pers pron. ': 7, 'v.t. / n. / n. ': 7, 'pref. ': 6, 'v.t. / n. / a. ': 5,
      'n. / n. / a. ': 4, 'a. / v.i. ': 3, 'a. / v.t. ': 3, 'adv. / prep. ': 3, 'n.pl. ': 3, 'poss pron. ': 3,
      'relative pron. ': 3, 'adv. / a. ': 2, 'art. ': 2, 'aux v. ': 2, 'n. / a. / adv . ': 2, 'n. / adv . ': 2,
      'pl pron. ': 2, 'poss. pron. ': 2, 'pron. / a. ': 2,
      ...Object.fromEntries([
        '(obj. of who) pron. ', '(pl. of thou) pron. ', '(poss. of you) pron. ', 'a. / a. / adv . ', 'a. / adv. / n. ',
        'a. / n. / adv . ', 'a. / n. / n. ', 'a. / n. / v .t. ', 'a.&p. / n. ', 'adv. / adv . ', 'adv. / n. / a. ', 'c. pref. ',
        'comp relative pron. ', 'def art. ', 'interrog pron. ', 'n. / a. / a. ', 'n. / a. / n. ', 'n. / n. / v .t. ',
        'n. / v.i. ', 'n./v .t. ', 'p.p of bear . ', 'p.p. / a. ', 'pers poss. ', 'pl n. ', 'pl. (of that) . ',
        'prep. / conj. ', 'prep. sign of poss. ', 'pron (poss. of who) . ', 'pron a. ', 'prop. ', 'v.i. / a. / n. ',
        'v.i. / p.a. / a. ', 'v.i. / v .t. ', 'v.i. / v.t. / n. ', 'v.t. / adv . ', 'v.t. / n. / a. / n. ',
        'v.t. / n. / v.t. ', 'v.t. / p.a. ', 'v.t. / v .i. ', 'v.t. / v.t. / n. ',
      ].map((label) => [label, 1])),
    }, () => tally(partA.map((r) => r.verb))],
    ['word values with capitals: all, part A, part B', [111, 52, 59],
      () => [english, partA, partB].map((list) => countWhere(list, (r) => hasCapital(r.word)))],
    ['keys whose row shows capitals', 89, () => countWhere([...index.values()], (list) => hasCapital(list[0].word))],
    ['keys grouping words that differ only in letter case', 17, () => countWhere([...index.values()], (list) => {
      const words = list.map((r) => r.word);
      return new Set(words).size > new Set(words.map((w) => w.toLowerCase())).size;
    })],
    ['distinct word texts', 14762, () => new Set(english.map((r) => r.word)).size],
    ['part A colon separators', { ' : ': 13889, ' :  ': 1079, '  : ': 119, '  :  ': 25, '   : ': 2 },
      () => tally(partA.flatMap((r) => r.meaning.match(/ +: +/g) ?? []))],
    ['part A meanings with two or more alternatives, most alternatives', [8138, 31],
      () => [countWhere(partA, (r) => alternatives(r.meaning) > 1), Math.max(...partA.map((r) => alternatives(r.meaning)))]],
    ['part A meanings with parentheses', 3964, () => countWhere(partA, (r) => r.meaning.includes('('))],
    ['Latin V and O inside part A meanings, meanings holding them', [423, 72, 361],
      () => ['V', 'O'].map((c) => partA.reduce((n, r) => n + r.meaning.split(c).length - 1, 0)).concat(countWhere(partA, (r) => /[VO]/.test(r.meaning)))],
    ['headword pronunciations spelt as the headword, of all headwords', [12900, 13033], () => [countWhere(headwords, asSpelt), headwords.length]],
    ['phrase pronunciations repeating the phrase, of all phrases', [761, 792], () => [countWhere(phrases, (r) => r.const === r.word), phrases.length]],
    ['the records after "abide "', ['to abide by ', "to abide one's time ", ''], () => partA.slice(abide + 1, abide + 4).map((r) => (r.verb ? '' : r.word))],
    ['part B comma forms', { ', ': 3337, ',': 884, ' , ': 217, ',  ': 121 }, () => {
      const t = tally(partB.flatMap((r) => r.meaning.match(/ *, */g) ?? []));
      return Object.fromEntries([', ', ',', ' , ', ',  '].map((f) => [f, t[f]]));
    }],
    ['part B meanings with parentheses, with brackets', [1055, 21], () => ['(', '['].map((c) => countWhere(partB, (r) => r.meaning.includes(c)))],
    ['neighbours out of lower-cased order: part A headwords, part B, glossary', [164, 96, 96],
      () => [headwords.map((r) => r.word), partB.map((r) => r.word), glossaryKeys].map((list) => outOfOrder(list.map((w) => w.toLowerCase())))],
    ['Lorvan headwords out of code-point order', 1061, () => outOfOrder(lorvan.map((r) => r.lorvan))],
    ['Myanmar code points: English file, Lorvan file, glossary', [63, 46, 58], () => [englishSet.size, lorvanSet.size, glossarySet.size]],
    ['named Myanmar code points missing: English file, Lorvan file; U+1040 in the English file', [[], [], false], () => [
      missing(englishSet, [...range(0x1041, 0x104b), ...range(0x1060, 0x1066), 0x1087]),
      missing(lorvanSet, [...range(0x1060, 0x1066), 0x1040]),
      englishSet.has(0x1040),
    ]],
    ['definitions with "; ", "e.g.", beginning "a "/"an ", beginning "to "', [6307, 1153, 2401, 1346], () => [
      countWhere(definitions, (e) => e.includes('; ')), countWhere(definitions, (e) => e.includes('e.g.')),
      countWhere(definitions, (e) => /^an? /.test(e)), countWhere(definitions, (e) => e.startsWith('to ')),
    ]],
    ['definitions beginning "1.", with a second sense, most senses', [838, 842, 8], () => [
      countWhere(definitions, (e) => e.startsWith('1.')), countWhere(definitions, (e) => /(^|[\s"])2\./.test(e)),
      Math.max(...definitions.flatMap((e) => [...e.matchAll(/(?:^|[\s"])(\d)\.(?!\d)/g)].map((m) => Number(m[1])))),
    ]],
    ['definition line feeds: values, in all, most in a value, before a sense number', [2101, 2551, 5, 129], () => [
      countWhere(definitions, (e) => e.includes('\n')), definitions.reduce((n, e) => n + e.split('\n').length - 1, 0),
      Math.max(...definitions.map((e) => e.split('\n').length - 1)), definitions.reduce((n, e) => n + (e.match(/\n(?=\d+\.)/g) ?? []).length, 0),
    ]],
    ['shared definitions, records sharing them', [457, 958], () => [sharedTexts.length, sharedTexts.reduce((a, b) => a + b, 0)]],
    ['definition characters beyond ASCII', {
      'U+000A': 2551, 'U+2014': 23, 'U+00B0': 9, 'U+00F7': 4, 'U+00BD': 3, 'U+221A': 2, 'U+00D7': 2, 'U+2212': 2,
      'U+00BC': 2, 'U+00BE': 2, 'U+2713': 1, 'U+2013': 1, 'U+271D': 1, 'U+25A0': 1,
    }, () => tally(definitions.flatMap((e) => [...e].filter((c) => c === '\n' || (c > '\u007f' && !/[\u1000-\u109f]/.test(c))).map(hex)))],
    ['definitions ending with a blank, beginning with a blank, holding native characters', [4, 2, 4],
      () => [countWhere(definitions, (e) => e.endsWith(' ')), countWhere(definitions, (e) => e.startsWith(' ')), countWhere(definitions, (e) => /[\u1000-\u109f]/.test(e))]],
    ['glossary values with a blank after the first tag, with none', [6233, 108],
      () => [countWhere(glossaryValues, (v) => afterTag(v) === ' '), countWhere(glossaryValues, (v) => afterTag(v) && afterTag(v) !== ' ')]],
    ['glossary members around "word"', ['wool', 'word', 'work'], () => around('word', 1, 1)],
    ['glossary members after "accordion"', ['accordion', 'accoount', 'acccountant'], () => around('accordion', 0, 2)],
    ['glossary values with more than one part-of-speech tag', 464, () => countWhere(glossaryValues, (v) => (v.match(/\([a-z][^)]*\)/g) ?? []).length > 1)],
    ['glossary keys with hyphens, inner blanks, capitals, parentheses, slashes, brackets', [54, 214, 59, 9, 3, 8],
      () => ['-', ' ', /[A-Z]/, '(', '/', '['].map((p) => countWhere(glossaryKeys, (k) => (typeof p === 'string' ? k.includes(p) : p.test(k))))],
    ['part A words with " / ", with parentheses', [1045, 140], () => [' / ', '('].map((p) => countWhere(partA, (r) => r.word.includes(p)))],
    ['part A meanings ending with one, two, three blanks, none', [13813, 10, 1, 1],
      () => [/[^ ] $/, /[^ ] {2}$/, /[^ ] {3}$/, /[^ ]$/].map((p) => countWhere(partA, (r) => p.test(r.meaning)))],
    ['part B words with inner blanks, capitals, a pronunciation hint, a leading native sign', [214, 59, 4, 3], () => [
      countWhere(partB, (r) => r.word.trim().includes(' ')), countWhere(partB, (r) => hasCapital(r.word)),
      countWhere(partB, (r) => r.word.includes('[say')), countWhere(partB, (r) => /^[\u1000-\u109f]/.test(r.word)),
    ]],
    ['English file characters beyond ASCII and Myanmar', { 'U+0300': 5, 'U+0301': 2, 'U+201A': 2, 'U+00A7': 1, 'U+0315': 2 },
      () => tally(english.flatMap((r) => Object.values(r)).flatMap((v) => [...v].filter((c) => c > '\u007f' && !/[\u1000-\u109f]/.test(c)).map(hex)))],
  ];

  it('each figure of the table holds for the shipped files', () => {
    const measured = Object.fromEntries(FIGURES.map(([figure, , measure]) => [figure, measure()]));
    assert.deepEqual(measured, Object.fromEntries(FIGURES.map(([figure, target]) => [figure, target])));
  });
});
