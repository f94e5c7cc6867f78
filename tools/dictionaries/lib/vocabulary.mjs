// English headword candidates from the lexical database: each with its
// parts of speech split the way the printed dictionary labels them.
import { hasPronunciation } from './pronounce.mjs';
import { PRONOUNS, PREPOSITIONS, CONJUNCTIONS, DETERMINERS, INTERJECTIONS } from './closed.mjs';

export const CLOSED_WORDS = new Set([
  ...PRONOUNS, ...PREPOSITIONS, ...CONJUNCTIONS, ...DETERMINERS, ...INTERJECTIONS, 'a', 'an',
]);

// Label kinds: n (noun), a (adjective), vt/vi (verb with or without an
// object), r (adverb).
export function labelsOf(wn, lemma) {
  const entry = wn.lemmas.get(lemma);
  if (!entry) return [];
  const groups = new Map();
  const add = (kind, id) => {
    const s = wn.synsets.get(id);
    const surface = s.words.find((w) => w.toLowerCase() === lemma) ?? lemma;
    const key = `${kind}|${surface}`;
    if (!groups.has(key)) groups.set(key, { kind, surface, synsets: [] });
    groups.get(key).synsets.push(id);
  };
  for (const id of entry.n) add('n', id);
  for (const id of entry.v) add(wn.synsets.get(id).transitive ? 'vt' : 'vi', id);
  for (const id of entry.a) add('a', id);
  for (const id of entry.r) add('r', id);
  // Lower-case spellings first, then by how many senses the label carries.
  const order = { n: 0, vt: 1, vi: 2, a: 3, r: 4 };
  return [...groups.values()].sort(
    (x, y) =>
      (x.surface !== lemma) - (y.surface !== lemma) ||
      y.synsets.length - x.synsets.length ||
      order[x.kind] - order[y.kind],
  );
}

export function primaryPos(wn, lemma) {
  const e = wn.lemmas.get(lemma);
  const counts = [['n', e.n.length], ['v', e.v.length], ['a', e.a.length], ['r', e.r.length]];
  counts.sort((x, y) => y[1] - x[1]);
  return counts[0][0];
}

// Single lower-case words with a known pronunciation, most used first.
export function singleWordPool(wn, accept) {
  const out = [];
  for (const lemma of wn.lemmas.keys()) {
    if (!/^[a-z]{2,14}$/.test(lemma)) continue;
    if (CLOSED_WORDS.has(lemma) || !hasPronunciation(lemma)) continue;
    if (!accept(lemma)) continue;
    out.push(lemma);
  }
  const freq = (l) => wn.tagCounts.get(l) ?? 0;
  return out.sort((x, y) => freq(y) - freq(x) || (x < y ? -1 : x > y ? 1 : 0));
}

// Multi-word lemmas of two or three plain words.
export function phrasePool(wn, accept) {
  const out = [];
  for (const lemma of wn.lemmas.keys()) {
    if (!/^[a-z]+( [a-z]+){1,2}$/.test(lemma) || lemma.length > 30) continue;
    if (!accept(lemma)) continue;
    out.push(lemma);
  }
  const freq = (l) => wn.tagCounts.get(l) ?? 0;
  return out.sort((x, y) => freq(y) - freq(x) || (x < y ? -1 : x > y ? 1 : 0));
}
