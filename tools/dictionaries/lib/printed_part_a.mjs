// What the printed English-to-Lorvan dictionary does with records once they
// are chosen: which headwords it capitalises, how it writes the part-of-speech
// labels, where a pronunciation gives a phrase instead of a form, and where
// its alphabetical order slips.
import { labelsOf } from './vocabulary.mjs';
import { pronounceWord } from './pronounce.mjs';

const hasCapital = (s) => /[A-Z]/.test(s);
const capitalised = (s) => s[0].toUpperCase() + s.slice(1);

// The printed numbers: records whose `word` holds capitals, keys whose first
// record does, and keys whose records differ in letter case (beside the six
// glossary pairs, which the glossary brings).
export const CAPITALS = { records: 52, firstCapital: 36, mixed: 11 };

// keep: keys whose spellings are set by hand. shared: keys the glossary also has.
// pairs: keys of the glossary's case pairs, which are mixed anyway.
export function settleCapitals(entries, { wn, rng, keep, pairs, shared }) {
  const setCase = (r, upper) => {
    const word = upper ? capitalised(r.word) : r.word.toLowerCase();
    const pron = upper ? capitalised(r.const) : r.const.toLowerCase();
    r.word = word;
    r.const = pron;
  };
  for (const e of entries) if (!keep.has(e.key)) for (const r of e.records) if (hasCapital(r.word)) setCase(r, false);
  const kept = entries.filter((e) => keep.has(e.key));
  const have = {
    records: kept.reduce((n, e) => n + e.records.filter((r) => hasCapital(r.word)).length, 0),
    firstCapital: kept.filter((e) => hasCapital(e.records[0].word)).length,
    mixed: kept.filter((e) => !pairs.has(e.key) && e.records.some((r) => hasCapital(r.word)) && (shared.has(e.key) || !e.records.every((r) => hasCapital(r.word)))).length,
  };
  // Headwords that the database also knows as a name with a capital. A key
  // of part A alone turns wholly capital; a key the glossary also has (in
  // lower case) then groups two spellings.
  const named = (e) => /^[a-z]+$/.test(e.key) && !keep.has(e.key) && labelsOf(wn, e.key).some((g) => g.surface === capitalised(e.key));
  const pool = rng.shuffle(entries.filter(named));
  const own = (n) => pool.filter((e) => !shared.has(e.key) && e.records.length === n);
  const withGlossary = (n) => pool.filter((e) => shared.has(e.key) && e.records.length === n);
  // Further capital records under keys that group two spellings anyway.
  const extras = kept.flatMap((e) => e.records.slice(1).filter((r) => !hasCapital(r.word) && (pairs.has(e.key) || hasCapital(e.records[0].word))));
  const need = { first: CAPITALS.firstCapital - have.firstCapital, mixed: CAPITALS.mixed - have.mixed, records: CAPITALS.records - have.records };
  const [o1, o2, o3, g1, g2] = [own(1), own(2), own(3), withGlossary(1), withGlossary(2)];
  for (let k = 0; k <= need.mixed; k++) {
    for (let p2 = 0; p2 <= o2.length; p2++) {
      for (let p3 = 0; p3 <= o3.length; p3++) {
        for (let e = 0; e <= extras.length; e++) {
          const m = need.mixed - k;
          const p1 = need.first - need.mixed - p2 - p3;
          if (p1 < 0 || m > g1.length || k > g2.length || p1 > o1.length) continue;
          if (m + 2 * k + p1 + 2 * p2 + 3 * p3 + e !== need.records) continue;
          for (const x of [...o1.slice(0, p1), ...o2.slice(0, p2), ...o3.slice(0, p3), ...g1.slice(0, m), ...g2.slice(0, k)]) {
            for (const r of x.records) setCase(r, true);
          }
          for (const r of extras.slice(0, e)) setCase(r, true);
          return;
        }
      }
    }
  }
  throw new Error(`capitalised headwords: no way to reach the printed numbers from ${JSON.stringify(have)}`);
}

// The 83 labels of the printed part and their numbers of records.
export const LABELS = [
  ['n. ', 5207], ['a. ', 3253], ['v .t. ', 2254], ['', 792], ['v .i. ', 738], ['adv . ', 449],
  ['v.t. / n. ', 434], ['n. / a. ', 135], ['a. / n. ', 103], ['v.i. / n. ', 88], ['a. / adv . ', 45],
  ['n. / n. ', 38], ['a. / a. ', 32], ['prep. ', 28], ['n. / v.t. ', 21], ['pron. ', 18], ['v.t. / a. ', 16],
  ['conj. ', 15], ['v.i. / a. ', 12], ['p.a. ', 11], ['prep. / adv . ', 10], ['v. ', 8], ['v.t. / v .t. ', 8],
  ['int. ', 7], ['pers pron. ', 7], ['v.t. / n. / n. ', 7], ['pref. ', 6], ['v.t. / n. / a. ', 5],
  ['n. / n. / a. ', 4], ['a. / v.i. ', 3], ['a. / v.t. ', 3], ['adv. / prep. ', 3], ['n.pl. ', 3],
  ['poss pron. ', 3], ['relative pron. ', 3], ['adv. / a. ', 2], ['art. ', 2], ['aux v. ', 2],
  ['n. / a. / adv . ', 2], ['n. / adv . ', 2], ['pl pron. ', 2], ['poss. pron. ', 2], ['pron. / a. ', 2],
  ...[
    '(obj. of who) pron. ', '(pl. of thou) pron. ', '(poss. of you) pron. ', 'a. / a. / adv . ', 'a. / adv. / n. ',
    'a. / n. / adv . ', 'a. / n. / n. ', 'a. / n. / v .t. ', 'a.&p. / n. ', 'adv. / adv . ', 'adv. / n. / a. ',
    'c. pref. ', 'comp relative pron. ', 'def art. ', 'interrog pron. ', 'n. / a. / a. ', 'n. / a. / n. ',
    'n. / n. / v .t. ', 'n. / v.i. ', 'n./v .t. ', 'p.p of bear . ', 'p.p. / a. ', 'pers poss. ', 'pl n. ',
    'pl. (of that) . ', 'prep. / conj. ', 'prep. sign of poss. ', 'pron (poss. of who) . ', 'pron a. ', 'prop. ',
    'v.i. / a. / n. ', 'v.i. / p.a. / a. ', 'v.i. / v .t. ', 'v.i. / v.t. / n. ', 'v.t. / adv . ',
    'v.t. / n. / a. / n. ', 'v.t. / n. / v.t. ', 'v.t. / p.a. ', 'v.t. / v .i. ', 'v.t. / v.t. / n. ',
  ].map((label) => [label, 1]),
];

// Every record keeps its own label where the printed numbers leave room for
// it; the others take the closest label left: as many forms as the headword
// has, then the same parts of speech.
export function settleLabels(records, rng) {
  const left = new Map(LABELS);
  const kinds = (label) => label.split('/').map((p) => p.replace(/[ .]/g, ''));
  const forms = (r) => r.word.split(' / ').length;
  const order = rng.shuffle(records.map((_, i) => i));
  const rest = [];
  for (const i of order) {
    const r = records[i];
    if (left.get(r.verb) > 0) left.set(r.verb, left.get(r.verb) - 1);
    else rest.push(i);
  }
  for (const i of rest) {
    const r = records[i];
    const own = kinds(r.verb);
    let best = null;
    let bestScore = -Infinity;
    for (const [label, n] of left) {
      if (!n || label === '') continue;
      const k = kinds(label);
      const score = -10 * Math.abs(k.length - forms(r)) + (k[0] === own[0] ? 3 : 0) + k.filter((x, j) => x === own[j]).length;
      if (score > bestScore) { best = label; bestScore = score; }
    }
    r.verb = best;
    left.set(best, left.get(best) - 1);
  }
  for (const [label, n] of left) if (n) throw new Error(`label ${JSON.stringify(label)} short by ${n}`);
}

// Pronunciations: in the printed numbers, some headword records give a
// phrase in place of a form ("a-back' / taken aback"), and some phrase records
// give their headword's pronunciation instead of repeating the phrase.
export const PRONUNCIATIONS = { headwordsAsSpelt: 12900, phrasesRepeated: 761 };
const asSpelt = (r) => r.const.replace(/[-' ]/g, '') === r.word.replace(/ /g, '');

export function settlePronunciations(entries, { wn, rng, keep }) {
  const records = entries.flatMap((e) => e.records);
  const headwords = records.filter((r) => r.verb !== '');
  let spelt = headwords.filter(asSpelt).length;
  const phrasesWith = new Map();
  for (const lemma of wn.lemmas.keys()) {
    if (!/^[a-z]+ [a-z]+$/.test(lemma)) continue;
    for (const t of lemma.split(' ')) if (!phrasesWith.has(t)) phrasesWith.set(t, lemma);
  }
  for (const e of rng.shuffle(entries.filter((x) => !keep.has(x.key) && /^[a-z]+$/.test(x.key)))) {
    if (spelt === PRONUNCIATIONS.headwordsAsSpelt) break;
    const r = e.records[0];
    const phrase = phrasesWith.get(e.key);
    if (!phrase || r.verb === '' || !asSpelt(r)) continue;
    r.const = `${r.const.trimEnd()} / ${phrase} `;
    spelt--;
  }
  if (spelt !== PRONUNCIATIONS.headwordsAsSpelt) throw new Error(`pronunciations as spelt: ${spelt}`);
  const phrases = entries.filter((e) => e.attach && !keep.has(e.attach));
  let repeated = records.filter((r) => r.verb === '' && r.const === r.word).length;
  for (const e of rng.shuffle(phrases)) {
    if (repeated === PRONUNCIATIONS.phrasesRepeated) break;
    e.records[0].const = `${pronounceWord(e.attach)} `;
    repeated--;
  }
  if (repeated !== PRONUNCIATIONS.phrasesRepeated) throw new Error(`phrases repeated: ${repeated}`);
}

// Adjacent headword blocks swapped until the printed number of neighbours
// stand out of lower-cased character order. A block is a key's records with
// the phrases that follow them; the first `head` blocks stay in place.
export const DISORDER = 164;
export function settleDisorder(blocks, { rng, head, keep }) {
  const words = () => blocks.flatMap((b) => b.filter((r) => r.verb !== '').map((r) => r.word.toLowerCase()));
  const count = () => words().reduce((n, w, i, all) => n + (i && all[i - 1] > w ? 1 : 0), 0);
  let have = count();
  const movable = (b) => b[0].verb !== '' && !keep(b);
  for (const i of rng.shuffle(blocks.map((_, k) => k))) {
    if (have === DISORDER) break;
    if (i < head || i + 1 >= blocks.length || !movable(blocks[i]) || !movable(blocks[i + 1])) continue;
    [blocks[i], blocks[i + 1]] = [blocks[i + 1], blocks[i]];
    const now = count();
    if (now > have && now <= DISORDER) have = now;
    else [blocks[i], blocks[i + 1]] = [blocks[i + 1], blocks[i]];
  }
  if (have !== DISORDER) throw new Error(`part A neighbours out of order: ${have}`);
}
