// Writes the three sample dictionaries under web/public/: English headwords
// and definitions from WordNet, pronunciations from the CMU dictionary, and a
// seeded Lorvan pseudo-lexicon in which one English word sense has one form.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadWordNet } from './lib/wordnet.mjs';
import { createRandom, exactDeck } from './lib/random.mjs';
import { pronounceWord } from './lib/pronounce.mjs';
import { labelsOf, primaryPos, singleWordPool, phrasePool } from './lib/vocabulary.mjs';
import { PRONOUNS, PREPOSITIONS, CONJUNCTIONS, DETERMINERS, INTERJECTIONS } from './lib/closed.mjs';
import { Lexicon } from './lib/lexicon.mjs';
import { buildLorvanFile } from './lib/lorvan_file.mjs';
import { convertGlossary, englishKey } from './lib/english_records.mjs';
import { measure } from './lib/figures.mjs';
import { expectFigures } from './lib/expected.mjs';
import { settleMeaningsA } from './lib/meanings_a.mjs';
import { settleCapitals, settleLabels, settlePronunciations, settleDisorder } from './lib/printed_part_a.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// `--out <dir>` writes the files elsewhere, for comparing them with the shipped ones.
const outAt = process.argv.indexOf('--out');
const outDir = outAt > 0 ? path.resolve(process.argv[outAt + 1]) : path.resolve(here, '../../web/public');
const SOURCE = 'Angolo-Lorvan Dictionary';
const collator = new Intl.Collator('en');
const rng = createRandom('lorvan-sample-data');

const wn = loadWordNet();
const lex = new Lexicon(wn);

// ---------------------------------------------------------------- exclusions
// Keys that the target figures of the queries count are placed by hand, so
// the general pools leave them out.
const PRE_ABBOT = ['a', 'aback', 'abandon / abandonment', 'abase', 'abash', 'abate', 'abbess', 'abbey'];
const LIGHT_FAMILY = [
  'light', 'lighten', 'lighter', 'lighthouse', 'lightly', 'lightning', 'lightness', 'lightweight',
  'lighting', 'lighthearted', 'lightheaded', 'lightship', 'candlelight', 'daylight', 'delight',
  'delightful', 'enlighten', 'enlightenment', 'flashlight', 'headlight', 'highlight', 'moonlight',
  'searchlight', 'skylight', 'slight', 'spotlight', 'sunlight', 'twilight', 'unenlightened',
];
const FIXED = new Set([
  ...PRE_ABBOT, ...LIGHT_FAMILY, 'abbot', 'word', 'zone', 'zoo', 'zoology', 'bamboo', 'hay', 'tether',
  'stain', 'stare', 'honor', 'dishonor', 'chin', 'china', 'march', 'may', 'mercury', 'miss', 'still',
  'right', 'sound', 'trim', 'wax', 'well', 'deal', 'fuel', 'jewel', 'bow', 'kung', 'lagoon', 'bible',
  'spring', 'autumn', 'lead', 'sow', 'kung fu', 'abide', 'wool', 'work', 'accordion',
]);
// Nothing sorts between "wool" and "work" in the glossary but "word".
const betweenWoolAndWork = (key) => {
  const k = key.toLowerCase().replace(/[^a-z]/g, '');
  return k > 'wool' && k < 'work' && k !== 'word';
};
function generallyUsable(key) {
  if (FIXED.has(key) || betweenWoolAndWork(key)) return false;
  if (key.includes('light') || key.includes('honour') || key.includes('honor')) return false;
  if (collator.compare(key, 'abbot') <= 0) return false;
  if (collator.compare(key, 'zone') >= 0) return false;
  return true;
}

// ------------------------------------------------------------ English pools
// Words the database spells only with a capital (names) are left to the few
// capitalised headwords.
const singles = singleWordPool(wn, (w) => generallyUsable(w) && labelsOf(wn, w).some((g) => g.surface === w));
const usedKeys = new Set();
const take = (list, n, accept = () => true) => {
  const out = [];
  for (const w of list) {
    if (out.length === n) break;
    if (usedKeys.has(w) || !accept(w)) continue;
    usedKeys.add(w);
    out.push(w);
  }
  if (out.length < n) throw new Error(`pool ran dry: wanted ${n}, got ${out.length}`);
  return out;
};
const labelCount = (w) => new Set(labelsOf(wn, w).filter((g) => g.surface === w).map((g) => g.kind)).size;

// ----------------------------------------------------------------- glossary
// Natural parts of speech that the glossary's first tags need (members).
const glossaryNeed = { n: 3885, v: 1310, a: 923, r: 109, pron: 50, prep: 44, conj: 14, det: 6 };
const members = []; // { key, pos, role: 'both' | 'bonly' | 'word', a?: number, senses? }
const addMember = (m) => {
  members.push(m);
  if (m.pos in glossaryNeed) glossaryNeed[m.pos]--;
  return m;
};

// Closed classes: all of them have a part A record too.
for (const [list, pos, n] of [[PRONOUNS, 'pron', 50], [PREPOSITIONS, 'prep', 44], [CONJUNCTIONS, 'conj', 14], [DETERMINERS, 'det', 6]]) {
  for (const w of [...new Set(list)].slice(0, n)) {
    usedKeys.add(w);
    addMember({ key: w, pos, role: 'both', a: 1 });
  }
}
// Named members.
const named = [
  ['abbey', 'n', 'both', 1], ['abbot', 'n', 'both', 1],
  ['Chin', 'n', 'both', 0], ['chin', 'n', 'both', 1], ['China', 'n', 'both', 0], ['china', 'n', 'both', 1],
  ['March', 'n', 'both', 0], ['march', 'v', 'both', 2], ['May', 'n', 'both', 0], ['may', 'n', 'both', 2],
  ['Mercury', 'n', 'both', 0], ['mercury', 'n', 'both', 1], ['Miss', 'n', 'both', 0], ['miss', 'v', 'both', 3],
  ['light', 'n', 'both', 5], ['still', 'r', 'both', 5], ['right', 'a', 'both', 4], ['sound', 'n', 'both', 4],
  ['trim', 'v', 'both', 4], ['wax', 'n', 'both', 4], ['well', 'r', 'both', 4],
  ['deal', 'n', 'both', 1], ['fuel', 'n', 'both', 1], ['jewel', 'n', 'both', 1], ['bow', 'n', 'both', 1],
  ['kung', 'n', 'bonly', 0, 'kung fu'], ['lagoon', 'n', 'both', 1], ['bible', 'n', 'both', 2],
  ['\u1037honour', 'n', 'bonly', 0, 'honor'], ['\u103estain', 'n', 'bonly', 0, 'stain'],
  ['\u103estare', 'v', 'bonly', 0, 'stare'], ['\u1036hay', 'n', 'bonly', 0, 'hay'],
  ['tet\u1030her', 'n', 'bonly', 0, 'tether'],
  ['spring(season)', 'n', 'bonly', 0, 'spring'], ['spring(water)', 'n', 'bonly', 0, 'spring'],
  ['autumn/fall', 'n', 'bonly', 0, 'autumn'], ["lead[say '-ed']", 'n', 'bonly', 0, 'lead'],
  ["lead[say '-eed']", 'v', 'bonly', 0, 'lead'], ["sow[say'-oe']", 'v', 'bonly', 0, 'sow'],
  ["sow[say'-ow]", 'n', 'bonly', 0, 'sow'],
  ['wool', 'n', 'both', 1], ['work', 'n', 'both', 1], ['accordion', 'n', 'both', 1],
  ['accoount', 'n', 'bonly', 0, 'account'], ['acccountant', 'n', 'bonly', 0, 'accountant'],
];
for (const [key, pos, role, a, lemma] of named) {
  usedKeys.add(key.toLowerCase());
  addMember({ key, pos, role, a, lemma: lemma ?? key.toLowerCase() });
}
members.push({ key: 'word', pos: 'none', role: 'word', lemma: 'word' });

// Further qualified, slashed and bracketed keys, built from common nouns.
const commonNouns = singles.filter((w) => primaryPos(wn, w) === 'n' && wn.lemmas.get(w).n.length >= 2);
{
  let i = 0;
  const nounsForKeys = take(commonNouns, 14, (w) => w.length <= 8);
  for (; i < 7; i++) {
    const w = nounsForKeys[i];
    const gloss = wn.synsets.get(wn.lemmas.get(w).n[1]).words.find((x) => /^[a-z]+$/.test(x) && x !== w) ?? 'other';
    addMember({ key: `${w}(${gloss})`, pos: 'n', role: 'bonly', lemma: w });
  }
  for (const [w, other] of [[nounsForKeys[7], nounsForKeys[8]], [nounsForKeys[9], nounsForKeys[10]]]) {
    addMember({ key: `${w}/${other}`, pos: 'n', role: 'bonly', lemma: w });
  }
  for (const w of nounsForKeys.slice(11, 14)) {
    addMember({ key: `${w}[s]`, pos: 'n', role: 'bonly', lemma: w });
  }
  const w = take(commonNouns, 1, (x) => x.length <= 8)[0];
  addMember({ key: `${w}[pl]`, pos: 'n', role: 'bonly', lemma: w });
}

// Capitalised members (names of days, places, peoples): glossary only.
const capitals = [];
for (const lemma of wn.lemmas.keys()) {
  if (!/^[a-z]{3,12}$/.test(lemma) || !generallyUsable(lemma) || usedKeys.has(lemma)) continue;
  const e = wn.lemmas.get(lemma);
  if (!e.n.length || e.v.length || e.a.length || e.r.length) continue;
  const s = wn.synsets.get(e.n[0]);
  const cap = lemma[0].toUpperCase() + lemma.slice(1);
  if (!s.words.includes(cap) || (wn.tagCounts.get(lemma) ?? 0) < 1) continue;
  capitals.push(lemma);
}
capitals.sort((x, y) => (wn.tagCounts.get(y) ?? 0) - (wn.tagCounts.get(x) ?? 0) || (x < y ? -1 : 1));
for (const w of take(capitals, 53)) addMember({ key: w[0].toUpperCase() + w.slice(1), pos: 'n', role: 'bonly', lemma: w });

// Multi-word and hyphenated members: glossary only.
const multi = phrasePool(wn, (l) => generallyUsable(l) && l.split(' ').every((t) => generallyUsable(t)));
const glossaryPhrases = take(multi, 212, (l) => l.length <= 30 && wn.lemmas.get(l).n.length > 0);
for (const l of glossaryPhrases) addMember({ key: l, pos: 'n', role: 'bonly', lemma: l });
const hyphenated = [...wn.lemmas.keys()]
  .filter((l) => /^[a-z]{2,}-[a-z]{2,}$/.test(l) && generallyUsable(l))
  .sort((x, y) => (wn.tagCounts.get(y) ?? 0) - (wn.tagCounts.get(x) ?? 0) || (x < y ? -1 : 1));
for (const l of take(hyphenated, 50)) addMember({ key: l, pos: primaryPos(wn, l) === 'a' ? 'a' : 'n', role: 'bonly', lemma: l });

// Open-class single words to fill the tags; the most used share a key with
// part A, the rest are glossary only.
// The member "word" stands 68 members from the end of the glossary.
const posOf = (w) => primaryPos(wn, w);
// Misspelled keys stand where their correct spelling would, right after "accordion".
const ORDERED_AS = { accoount: 'accordion\u0001', acccountant: 'accordion\u0002' };
const glossaryOrderKey = (k) => ORDERED_AS[k] ?? k.toLowerCase().replace(/[\u1000-\u109f]/g, '').replace(/[^a-z]/g, '');
const glossarySingles = [];
{
  let afterWord = 68 - members.filter((m) => glossaryOrderKey(m.key) > 'word').length;
  const fillFrom = (accept) => {
    for (const w of singles) {
      if (usedKeys.has(w) || !accept(w)) continue;
      const p = posOf(w);
      if ((glossaryNeed[p] ?? 0) <= 0) continue;
      glossaryNeed[p]--;
      usedKeys.add(w);
      glossarySingles.push({ key: w, pos: p });
    }
  };
  fillFrom((w) => w > 'word' && afterWord-- > 0);
  fillFrom((w) => w < 'word');
}
for (const [p, n] of Object.entries(glossaryNeed)) if (n !== 0) throw new Error(`glossary tag ${p} short by ${n}`);

const BOTH_TARGET = 4265;
const bothSoFar = new Set(members.filter((m) => m.role === 'both').map((m) => m.key.toLowerCase())).size;
const bothSingles = glossarySingles.slice(0, BOTH_TARGET - bothSoFar);
for (const m of glossarySingles) {
  m.role = bothSingles.includes(m) ? 'both' : 'bonly';
  m.lemma = m.key;
  members.push(m);
}

// Part A multiplicities of shared keys: 3 records for 39 keys, 2 for the
// size-three keys, 1 for the rest.
const T_ONLY3 = 30; // part-A-only keys with three records
{
  const byLabels = bothSingles.slice().sort((x, y) => labelCount(y.key) - labelCount(x.key));
  let three = 39;
  let two = 749 - T_ONLY3 - members.filter((m) => m.role === 'both' && m.a === 2 && !['march', 'may'].includes(m.key)).length;
  for (const m of byLabels) {
    const n = labelCount(m.key);
    if (three > 0 && n >= 3) { m.a = 3; three--; }
    else if (two > 0 && n >= 2) { m.a = 2; two--; }
    else m.a = 1;
  }
  if (three || two) throw new Error('not enough words with several parts of speech');
}

// ------------------------------------------------------------------ part A
const entries = []; // { key, sortKey, records: [...], attach }
const sortKeyOf = (key) => key.toLowerCase().replace(/[^a-z]/g, '');
const VERB_LABEL = { n: 'n. ', a: 'a. ', vt: 'v .t. ', vi: 'v .i. ', r: 'adv . ' };
const COMBINED_FIRST = { n: 'n.', a: 'a.', vt: 'v.t.', vi: 'v.i.', r: 'adv.' };
const CLOSED_LABEL = { pron: 'pron. ', prep: 'prep. ', conj: 'conj. ', det: 'a. ', int: 'int. ' };
const PERSONAL = new Set(['i', 'me', 'you', 'he', 'him', 'she', 'her', 'it', 'we', 'us', 'they', 'them', 'thou', 'thee', 'ye']);
const POSSESSIVE = new Set(['my', 'mine', 'your', 'yours', 'his', 'hers', 'its', 'our', 'ours', 'their', 'theirs', 'thy']);
const RELATIVE = new Set(['who', 'whom', 'whose', 'which']);
function closedLabel(w, pos) {
  if (pos === 'pron') {
    if (PERSONAL.has(w)) return 'pers pron. ';
    if (POSSESSIVE.has(w)) return 'poss pron. ';
    if (RELATIVE.has(w)) return 'relative pron. ';
  }
  if (w === 'the') return 'def art. ';
  return CLOSED_LABEL[pos];
}
// Adjectives in -ed and -ing are often printed as participles.
const labelOf = (kind, surface) => (kind === 'a' && /(ed|ing)$/.test(surface) && rng.chance(0.04) ? "p.a. " : VERB_LABEL[kind]);

function alternativesWanted() {
  return rng.weighted([[1, 5], [2, 22], [3, 20], [4, 13], [5, 9], [6, 6], [7, 4], [8, 3], [10, 2], [12, 2], [15, 1.5], [20, 1], [31, 0.5]]);
}

// Capitalised headwords are settled once all records are chosen.
function headwordRecords(lemma, count, { surfaceOverride, capitalFirst } = {}) {
  let groups = labelsOf(wn, lemma);
  if (!FIXED.has(lemma)) groups = groups.filter((g) => g.surface === lemma || /^[A-Z][a-z]{3,}$/.test(g.surface));
  if (!capitalFirst && groups.some((g) => g.surface !== lemma)) {
    const lower = groups.filter((g) => g.surface === lemma);
    if (lower.length && !FIXED.has(lemma)) groups = lower;
  }
  if (capitalFirst) groups.sort((x, y) => (x.surface === lemma) - (y.surface === lemma));
  const kinds = [];
  const chosen = [];
  for (const g of groups) {
    if (chosen.length === count) break;
    if (kinds.includes(`${g.kind}|${g.surface.toLowerCase() === lemma ? '' : g.surface}`) && groups.length >= count + 1) continue;
    kinds.push(`${g.kind}|${g.surface.toLowerCase() === lemma ? '' : g.surface}`);
    chosen.push(g);
  }
  while (chosen.length < count) {
    // Split the largest label into two homographs.
    const g = chosen.reduce((x, y) => (y.synsets.length > x.synsets.length ? y : x));
    if (g.synsets.length < 2) throw new Error(`cannot make ${count} records of ${lemma}`);
    const half = Math.ceil(g.synsets.length / 2);
    chosen.push({ ...g, synsets: g.synsets.slice(half) });
    g.synsets = g.synsets.slice(0, half);
  }
  return chosen.map((g) => {
    const surface = surfaceOverride ?? g.surface;
    const n = Math.min(g.synsets.length, alternativesWanted());
    return {
      word: `${surface} `,
      verb: labelOf(g.kind, surface),
      available: { lemma, synsets: g.synsets },
      senses: [lex.senses(lemma, g.synsets.slice(0, n))],
      const: `${pronounceWord(surface)} `,
    };
  });
}

function addEntry(key, records, extra = {}) {
  entries.push({ key, sortKey: sortKeyOf(key), records, ...extra });
}

function closedRecord(w, pos) {
  return { word: `${w} `, verb: closedLabel(w, pos), senses: [[lex.pseudo(`${pos}:${w}`)]], const: `${pronounceWord(w)} ` };
}

// Shared keys.
for (const m of members) {
  if (m.role !== 'both' || m.a === 0) continue;
  if (['pron', 'prep', 'conj', 'det'].includes(m.pos)) { addEntry(m.key, [closedRecord(m.key, m.pos)]); continue; }
  addEntry(m.key, headwordRecords(m.lemma ?? m.key, m.a, { capitalFirst: m.key === 'bible' }));
}
// Part A only keys with several records.
const onlyMulti = [];
for (const w of take(singles, 296 - T_ONLY3, (x) => labelCount(x) >= 2)) onlyMulti.push([w, 2]);
for (const w of take(singles, T_ONLY3, (x) => labelCount(x) >= 3)) onlyMulti.push([w, 3]);
for (const [w, n] of onlyMulti) addEntry(w, headwordRecords(w, n));

// Hand-placed single records.
addEntry('a', [{ word: 'a ', verb: 'art. ', senses: [[lex.pseudo('det:a')]], const: 'a ' }]);
for (const w of ['aback', 'abase', 'abash', 'abate', 'abbess', 'abide', 'zone', 'zoo', 'zoology', 'bamboo', 'word', 'dishonor', 'time-honored', ...LIGHT_FAMILY.slice(1)]) {
  const shown = { dishonor: 'dishonour', 'time-honored': 'time-honoured' }[w] ?? w;
  addEntry(shown, headwordRecords(w, 1, { surfaceOverride: shown }));
}
addEntry('non --', [{ word: 'non --  ', verb: 'pref. ', senses: [[lex.pseudo('pref:non')]], const: 'non --  ' }]);
addEntry('re --', [{ word: 're --  ', verb: 'pref. ', senses: [[lex.pseudo('pref:re')]], const: 're --  ' }]);
for (const w of INTERJECTIONS.filter((x) => !usedKeys.has(x)).slice(0, 7)) {
  usedKeys.add(w);
  addEntry(w, [closedRecord(w, 'int')]);
}

// Derived forms joined by " / " ("abandon / abandonment").
function derivedPair(base) {
  for (const g of labelsOf(wn, base)) {
    for (const id of g.synsets) {
      for (const p of wn.synsets.get(id).pointers) {
        if (p.symbol !== '+') continue;
        const t = wn.synsets.get(p.target);
        const w = t?.words[p.targetWord - 1];
        if (!w || !/^[a-z]+$/.test(w) || w === base || !w.startsWith(base.slice(0, 4))) continue;
        if (!generallyUsable(w) || usedKeys.has(w)) continue;
        const tg = labelsOf(wn, w).find((x) => x.synsets.includes(p.target));
        if (tg) return [g, w, tg];
      }
    }
  }
  return null;
}
function derivedRecord(base, g, ...others) {
  const forms = [[base, g], ...others];
  const count = (x) => Math.min(x.synsets.length, alternativesWanted());
  return {
    word: `${forms.map(([w]) => w).join(' / ')} `,
    verb: `${COMBINED_FIRST[g.kind]} / ${others.map(([, og]) => VERB_LABEL[og.kind]).join('/ ')}`,
    senses: forms.map(([w, x]) => lex.senses(w, x.synsets.slice(0, count(x)))),
    const: `${forms.map(([w]) => pronounceWord(w)).join(' / ')} `,
  };
}
{
  addEntry('abandon / abandonment', [derivedRecord('abandon', labelsOf(wn, 'abandon')[0], ['abandonment', labelsOf(wn, 'abandonment')[0]])]);
  const hn = labelsOf(wn, 'honor');
  addEntry('honor / honour', [{
    word: 'honor / honour ',
    verb: 'n. / v.t. ',
    senses: [lex.senses('honor', hn.find((g) => g.kind === 'n').synsets.slice(0, 3)), lex.senses('honor', hn.find((g) => g.kind === 'vt').synsets.slice(0, 2))],
    const: `${pronounceWord('honor')} / ${pronounceWord('honour')} `,
  }]);
  let made = 2;
  for (const base of singles) {
    if (made === 1045) break;
    if (usedKeys.has(base)) continue;
    const d = derivedPair(base);
    if (!d) continue;
    usedKeys.add(base);
    usedKeys.add(d[1]);
    // Now and then a third form of the same family.
    const third = rng.chance(0.06) ? derivedPair(base) : null;
    if (third) usedKeys.add(third[1]);
    const others = third ? [[d[1], d[2]], [third[1], third[2]]] : [[d[1], d[2]]];
    addEntry(others.reduce((k, [w]) => `${k} / ${w}`, base), [derivedRecord(base, d[0], ...others)]);
    made++;
  }
  if (made !== 1045) throw new Error(`only ${made} derived records`);
}

// Optional endings and qualifiers in parentheses ("absolute (ly)").
{
  let made = 0;
  for (const base of singles) {
    if (made === 100) break;
    if (usedKeys.has(base) || !wn.lemmas.get(base).a.length) continue;
    const adv = `${base}ly`;
    if (!wn.lemmas.get(adv)?.r.length || usedKeys.has(adv) || !generallyUsable(adv)) continue;
    usedKeys.add(base);
    usedKeys.add(adv);
    addEntry(`${base} (ly)`, [{
      word: `${base} (ly) `,
      verb: 'a. / adv . ',
      senses: [lex.senses(base, wn.lemmas.get(base).a.slice(0, 2)), lex.senses(adv, wn.lemmas.get(adv).r.slice(0, 1))],
      const: `${pronounceWord(base)} (ly) `,
    }]);
    made++;
  }
  made = 0;
  for (const base of singles) {
    if (made === 23) break;
    if (usedKeys.has(base)) continue;
    const g = labelsOf(wn, base)[0];
    const s = wn.synsets.get(g.synsets[0]);
    const hyper = s.pointers.find((p) => p.symbol === '@');
    const h = hyper && wn.synsets.get(hyper.target).words.find((x) => /^[a-z ]{3,14}$/.test(x));
    if (!h || g.kind !== 'n') continue;
    usedKeys.add(base);
    addEntry(`${base} (a ${h})`, [{
      word: `${base} (a ${h}) `, verb: 'n. ', senses: [lex.senses(base, g.synsets.slice(0, 1))], const: `${pronounceWord(base)} (a ${h}) `,
    }]);
    made++;
  }
}

// Phrase records: the phrase, no label, pronunciation line repeating it.
// "abide" is followed by its two phrases.
usedKeys.add('abide by');
addEntry('to abide by', [{ word: 'to abide by ', verb: '', senses: [lex.senses('abide by', wn.lemmas.get('abide by').v.slice(0, 2))], const: 'to abide by ' }], { attach: 'abide' });
addEntry("to abide one's time", [{ word: "to abide one's time ", verb: '', senses: [[lex.pseudo("phrase:to abide one's time")]], const: "to abide one's time " }], { attach: 'abide' });
const OPEN_PHRASES = [
  '(a name) to conjure with', '(affect) materially', '(all) but (me)', '(as) a matter of course',
  '(at) any rate', '(be) about to', '(be) in charge of', '(by) all means', '(get) rid of',
  '(go) without saying', '(in) the long run', '(make) a point of', '(on) the whole', '(out) of order',
  '(take) part in', '(to) and fro', '(with) regard to', 'cast light on', 'in the light of',
];
for (const p of OPEN_PHRASES) {
  addEntry(p, [{ word: `${p} `, verb: '', senses: [[lex.pseudo(`phrase:${p}`)]], const: `${p} ` }], { attach: null });
}
{
  const headKeys = new Set(entries.map((e) => e.key));
  let made = OPEN_PHRASES.length + 2;
  for (const l of multi) {
    if (made === 792) break;
    if (usedKeys.has(l)) continue;
    const head = l.split(' ').find((t) => headKeys.has(t) && t.length > 2);
    if (!head || head === 'abide') continue;
    const e = wn.lemmas.get(l);
    const verbal = e.v.length > 0;
    const shown = verbal ? `to ${l}` : l;
    if (usedKeys.has(shown)) continue;
    usedKeys.add(l);
    const ids = verbal ? e.v : [...e.n, ...e.a, ...e.r];
    addEntry(shown, [{ word: `${shown} `, verb: '', senses: [lex.senses(l, ids.slice(0, Math.min(ids.length, alternativesWanted())))], const: `${shown} ` }], { attach: head });
    made++;
  }
  if (made !== 792) throw new Error(`only ${made} phrases`);
}

// Remaining single records of part A, until the key counts come out.
{
  const single = () => entries.filter((e) => e.records.length === 1 && !members.some((m) => m.role === 'both' && m.key === e.key)).length;
  const need = 8114 - single();
  // The fill also settles how many keys contain and begin with "a".
  const keysNow = new Set([...entries.map((e) => englishKey(e.key)), ...members.filter((m) => m.role !== 'word').map((m) => englishKey(m.key))]);
  keysNow.delete('\u1036hay');
  keysNow.add('hay');
  keysNow.delete('tet\u1030her');
  keysNow.add('tether');
  const prefixNow = [...keysNow].filter((k) => k.startsWith('a') && k !== 'a').length;
  const containNow = [...keysNow].filter((k) => k.includes('a')).length;
  const prefixFill = 951 - prefixNow;
  const containFill = 7528 - containNow - prefixFill;
  if (prefixFill < 0 || containFill < 0 || prefixFill + containFill > need) throw new Error('cannot settle the "a" keys');
  const fill = [
    ...take(singles, prefixFill, (w) => w.startsWith('a')),
    ...take(singles, containFill, (w) => w.includes('a') && !w.startsWith('a')),
    ...take(singles, need - prefixFill - containFill, (w) => !w.includes('a')),
  ];
  for (const w of fill) addEntry(w, headwordRecords(w, 1));
}

// The longest meaning has 31 alternatives: the headword record with the most senses.
{
  const records = entries.flatMap((e) => e.records).filter((r) => r.available);
  const widest = records.reduce((x, y) => (y.available.synsets.length > x.available.synsets.length ? y : x));
  if (widest.available.synsets.length < 31) throw new Error('no headword with 31 senses');
  widest.senses = [lex.senses(widest.available.lemma, widest.available.synsets.slice(0, 31))];
  for (const id of widest.senses[0]) lex.lexemeOf(id).keepAlone = true;
  for (const r of records) if (r !== widest && r.senses[0].length > 30) r.senses = [r.senses[0].slice(0, 30)];
}

// Capitals, labels and pronunciations as the printed part has them.
{
  const pairs = ['chin', 'china', 'march', 'may', 'mercury', 'miss'];
  const keep = new Set(['bible', ...pairs]);
  const shared = new Set(members.filter((m) => m.role !== 'bonly').map((m) => m.key.toLowerCase()));
  settleCapitals(entries, { wn, rng, keep, pairs: new Set(pairs), shared });
  settleLabels(entries.flatMap((e) => e.records), rng);
  settlePronunciations(entries, { wn, rng, keep: new Set([...FIXED, 'abbot']) });
}

// ------------------------------------------------------------- the glossary
const TAG_OF = { n: '(n)', v: '(v)', a: '(adj)', r: '(adv)', pron: '(pron)', prep: '(prep)', conj: '(conj)', det: '(det)' };
const SECOND_TAG = { n: '(n)', vt: '(v)', vi: '(v)', a: '(adj)', r: '(adv)' };
// Rare spellings of first tags, as the printed glossary has them.
const TAG_VARIANTS = [
  ['a', '(a)', 41], ['a', '(adj/n)', 13], ['a', '(a/n)', 3], ['n', '(n/a)', 3], ['pron', '(pro)', 3],
  ['r', '(adv/prep)', 2], ['a', '(adj/adv)', 1], ['r', '(adv )', 1], ['r', '(adv/v)', 1],
  ['conj', '(con/prep)', 1], ['a', '(informal, written)', 1], ['n', '(n/prep)', 1], ['prep', '(prep/adv)', 1],
  ['v', '(v/adj)', 1],
];
const glossarySenses = (m, kind) => {
  const lemma = m.lemma ?? m.key;
  if (['pron', 'prep', 'conj', 'det'].includes(m.pos)) return [lex.pseudo(`${m.pos}:${lemma}`)];
  const want = { n: ['n'], v: ['vt', 'vi'], a: ['a'], r: ['r'] }[kind];
  const ids = labelsOf(wn, lemma).filter((g) => want.includes(g.kind)).flatMap((g) => g.synsets);
  const n = Math.min(ids.length, rng.weighted([[1, 30], [2, 32], [3, 18], [4, 10], [6, 6], [9, 4]]));
  return lex.senses(lemma, ids.slice(0, Math.max(1, n)));
};
for (const m of members) {
  if (m.role === 'word') continue;
  m.tag = TAG_OF[m.pos];
  const lemma = m.lemma ?? m.key;
  const kinds = { n: 'n', v: 'v', a: 'a', r: 'r' };
  m.groups = [{ tag: m.tag, senses: glossarySenses(m, kinds[m.pos] ?? m.pos) }];
  if (m.groups[0].senses.length === 0) throw new Error(`no senses for glossary member ${m.key}`);
  if (!['pron', 'prep', 'conj', 'det'].includes(m.pos)) {
    const others = [...new Set(labelsOf(wn, lemma).map((g) => SECOND_TAG[g.kind]))].filter((t) => t !== m.tag);
    m.otherTags = others;
  }
}
{
  const shuffled = rng.shuffle(members.filter((m) => m.role !== 'word' && /^[a-z]+$/.test(m.key) && !FIXED.has(m.key)));
  for (const [pos, tag, n] of TAG_VARIANTS) {
    let left = n;
    for (const m of shuffled) {
      if (!left) break;
      if (m.pos !== pos || m.tag !== TAG_OF[pos]) continue;
      m.tag = tag;
      m.groups[0].tag = tag;
      left--;
    }
    if (left) throw new Error(`no member for tag ${tag}`);
  }
  // 464 values carry a second part-of-speech tag.
  let second = 464 - 1; // "deal" below
  for (const m of shuffled) {
    if (!second) break;
    if (!m.otherTags?.length) continue;
    const t = m.otherTags[0];
    const kind = { '(n)': 'n', '(v)': 'v', '(adj)': 'a', '(adv)': 'r' }[t];
    m.groups.push({ tag: t, senses: glossarySenses(m, kind) });
    second--;
  }
  const deal = members.find((m) => m.key === 'deal');
  deal.groups.push({ tag: '(v)', senses: glossarySenses(deal, 'v') });
}

// ----------------------------------------------------------- Lorvan forms
lex.pseudo('noun:word');
lex.pseudo('noun:word2');
// Three values keep a dot below after the asat, as the printed glossary did.
for (const key of ['deal', 'fuel', 'jewel']) lex.wantDotBelowFinal(members.find((m) => m.key === key).groups[0].senses[0]);
const lorvanFile = buildLorvanFile({ wn, lex, rng, entries, members });
lex.assignRemainingForms(rng);

// ----------------------------------------------------------------- render
const particles = lex.particles(rng);
// Native digits and section marks stand in a few qualifiers.
const DIGITS = ['\u1041', '\u1042', '\u1043', '\u1044', '\u1045', '\u1046', '\u1047', '\u1048', '\u1049', '\u1041\u104a \u1042', '\u1042\u104b'];
// The glossary's separators, tags without a following blank and qualifiers in
// parentheses come in the printed glossary's exact numbers.
const COMMA_FORMS = [[', ', 3337], [',', 884], [' , ', 217], [',  ', 121], [' ,', 20]];
const commaDeck = (() => {
  const glossed = members.filter((m) => m.role !== 'word');
  for (const m of glossed) m.forms = m.groups.map((g) => [...new Set(g.senses.map((s) => lex.formOf(s)))]);
  const groups = glossed.flatMap((m) => m.forms);
  const want = COMMA_FORMS.reduce((n, [, k]) => n + k, 0);
  let have = groups.reduce((n, f) => n + f.length - 1, 0);
  if (have < want) throw new Error(`glossary separators: only ${have}`);
  const order = rng.shuffle(groups);
  while (have > want) {
    for (const f of order) {
      if (have === want) break;
      if (f.length > 1) { f.pop(); have--; }
    }
  }
  const withSecondTag = glossed.filter((m) => m.groups.length > 1).length;
  const single = rng.shuffle(glossed.filter((m) => m.groups.length === 1));
  for (const m of single.slice(0, 1055 - withSecondTag)) m.qualified = rng.int(m.forms[0].length);
  for (const m of rng.shuffle(glossed).slice(0, 108)) m.noBlankAfterTag = true;
  return exactDeck(rng, COMMA_FORMS);
})();
function renderGlosses(forms, qualified) {
  let text = '';
  forms.forEach((f, i) => {
    if (i) text += commaDeck.pop();
    text += f;
    if (i === qualified) text += `(${rng.pick(particles)})`;
  });
  return text;
}

entries.sort((x, y) => (x.sortKey < y.sortKey ? -1 : x.sortKey > y.sortKey ? 1 : x.key < y.key ? -1 : x.key > y.key ? 1 : 0));
// Phrases follow their headword.
const ordered = [];
{
  const phrasesOf = new Map();
  for (const e of entries) {
    if (e.attach) {
      if (!phrasesOf.has(e.attach)) phrasesOf.set(e.attach, []);
      phrasesOf.get(e.attach).push(e);
    }
  }
  for (const e of entries) {
    if (e.attach) continue;
    ordered.push(e);
    for (const p of phrasesOf.get(e.key) ?? []) ordered.push(p);
  }
}
{
  const blocks = [];
  for (const e of ordered) {
    if (e.attach) blocks[blocks.length - 1].push(...e.records);
    else blocks.push([...e.records]);
  }
  const placed = new Set([...FIXED, 'abbot']);
  settleDisorder(blocks, { rng, head: 9, keep: (b) => placed.has(englishKey(b[0].word)) });
  ordered.length = 0;
  ordered.push(...blocks.flat());
}
const elsewhere = new Set([
  ...members.flatMap((m) => m.forms?.flat() ?? []),
  lex.formOf(lex.pseudo('noun:word')), lex.formOf(lex.pseudo('noun:word2')),
  ...lorvanFile.map((r) => r.lorvan.trimEnd()),
]);
const meaningsA = settleMeaningsA(ordered.map((r) => r.senses), { lex, rng, particles, digits: DIGITS, elsewhere });
const partA = ordered.map((r, i) => ({ word: r.word, verb: r.verb, meaning: `${meaningsA[i]} `, const: r.const, source: SOURCE }));
// Endings of part A meanings: mostly one blank, a few more, one none.
{
  const idx = rng.shuffle(partA.map((_, i) => i).filter((i) => partA[i].word !== 'bamboo '));
  for (const i of idx.slice(0, 10)) partA[i].meaning += ' ';
  partA[idx[10]].meaning += '  ';
  partA.find((r) => r.word === 'bamboo ').meaning = partA.find((r) => r.word === 'bamboo ').meaning.trimEnd();
  // Stray marks of the printed source: combining accents, a low quote, a section sign.
  const strays = [['\u0300', 5], ['\u0301', 2], ['\u201a', 2], ['\u00a7', 1]].flatMap(([c, n]) => new Array(n).fill(c));
  strays.forEach((c, k) => {
    const r = partA[idx[20 + k]];
    const at = r.meaning.indexOf(' ');
    r.meaning = at > 0 ? r.meaning.slice(0, at) + c + r.meaning.slice(at) : r.meaning + c;
  });
}

// Glossary members in the printed order: case, blanks and hyphens ignored,
// stray native signs ignored, capitals before lower case.
members.sort((x, y) => {
  const a = glossaryOrderKey(x.key);
  const b = glossaryOrderKey(y.key);
  if (a !== b) return a < b ? -1 : 1;
  return x.key < y.key ? -1 : x.key > y.key ? 1 : 0;
});
// The printed glossary's slips: neighbours swapped now and then, and the two
// keys with a stray sign inside after the key that follows them, so that
// part B, which drops those signs, has as many pairs out of order.
{
  const DISORDER = 96;
  const partBWord = (key) => ({ '\u1036hay': 'hay ', 'tet\u1030her': 'tether' })[key] ?? `${key} `;
  const outOfOrder = (texts) => texts.reduce((n, t, i) => n + (i && texts[i - 1] > t ? 1 : 0), 0);
  const counts = () => [
    outOfOrder(members.map((m) => m.key.toLowerCase())),
    outOfOrder(members.filter((m) => m.role !== 'word').map((m) => partBWord(m.key).toLowerCase())),
  ];
  const swap = (i) => { [members[i], members[i + 1]] = [members[i + 1], members[i]]; };
  for (const key of ['\u1036hay', 'tet\u1030her']) swap(members.findIndex((m) => m.key === key));
  const plainKey = (m) => /^[a-z]+$/.test(m.key) && !FIXED.has(m.key) && m.role !== 'word';
  let [inGlossary, inPartB] = counts();
  for (const i of rng.shuffle(members.map((_, k) => k))) {
    if (inGlossary === DISORDER) break;
    if (i < 1 || i + 2 >= members.length || ![i - 1, i, i + 1, i + 2].every((k) => plainKey(members[k]))) continue;
    swap(i);
    const [g, b] = counts();
    if (g - inGlossary === b - inPartB && g > inGlossary && g <= DISORDER) [inGlossary, inPartB] = [g, b];
    else swap(i);
  }
  if (inGlossary !== DISORDER || inPartB !== DISORDER) throw new Error(`glossary neighbours out of order: ${inGlossary} / ${inPartB}`);
}
const glossary = {};
for (const m of members) {
  if (m.role === 'word') { glossary[m.key] = `${lex.formOf(lex.pseudo('noun:word'))} ${lex.formOf(lex.pseudo('noun:word2'))}`; continue; }
  const blank = (i) => (i === 0 ? !m.noBlankAfterTag : !rng.chance(108 / 6341));
  glossary[m.key] = m.groups.map((g, i) => `${i ? ' ' : ''}${g.tag}${blank(i) ? ' ' : ''}${renderGlosses(m.forms[i], i === 0 ? m.qualified : undefined)}`).join('');
}
if (commaDeck.length) throw new Error('glossary separators left over');
{
  const g = glossary;
  g.bow = `[say 'bau'] ${g.bow}`;
  g.kung = `fu|${g.kung}`;
  g.lagoon = `| ${g.lagoon}`;
  for (const key of ['deal', 'fuel', 'jewel']) {
    if (!g[key].includes('\u1037\u103a')) throw new Error(`no dot below final in ${key}`);
    g[key] = g[key].replace('\u1037\u103a', '\u103a\u1037');
  }
  const plain = rng.shuffle(members.filter((m) => m.role !== 'word' && /^[a-z]+$/.test(m.key) && !FIXED.has(m.key)).map((m) => m.key));
  // Four quotation marks, one backslash and two combining commas, all after the tag.
  const [q1, q2, bs, c1, c2, ...rest] = plain;
  g[q1] = g[q1].replace(/(\) ?)([^\s,]+)/, '$1"$2"');
  g[q2] = g[q2].replace(/(\) ?)([^\s,]+)/, '$1"$2"');
  const withComma = rest.find((k) => /[\u1000-\u109f],/.test(g[k]));
  g[withComma] = g[withComma].replace(/([\u1000-\u109f]),/, '$1\\,');
  g[c1] = `${g[c1]}\u0315`;
  g[c2] = `${g[c2]}\u0315`;
  // Brackets around a gloss in 21 values; ten of them hold a native numeral or mark.
  const NUMERALS = ['\u1041', '\u1042', '\u1043', '\u1044', '\u1045', '\u1046', '\u1047', '\u1048', '\u1049', '\u104a'];
  rest.slice(0, 21).forEach((k, i) => { g[k] = `${g[k]} [${NUMERALS[i] ?? rng.pick(particles)}]`; });
}

const partB = convertGlossary(glossary).map((r) => {
  if (r.word === '\u1036hay ') return { ...r, word: 'hay ' };
  if (r.word === 'tet\u1030her ') return { ...r, word: 'tether' };
  return r;
});
const english = [...partA, ...partB];

// ------------------------------------------------------------ check, write
const figures = measure({ english, lorvan: lorvanFile, glossary });
const wrong = expectFigures(figures);
if (wrong.length && !process.argv.includes("--force")) process.exit(1);

const serialise = (value) => `${JSON.stringify(value, null, 2)}\n`;
fs.writeFileSync(path.join(outDir, 'cenglishtolorvan.json'), serialise(english));
fs.writeFileSync(path.join(outDir, 'lorvantoenglish.json'), serialise(lorvanFile));
fs.writeFileSync(path.join(outDir, 'dictionary.json'), serialise(glossary));
for (const f of ['cenglishtolorvan.json', 'lorvantoenglish.json', 'dictionary.json']) {
  console.log(f, fs.statSync(path.join(outDir, f)).size, 'bytes');
}
console.log(JSON.stringify(figures));
