// Pronunciations in the printed form: the spelling cut into syllables by "-",
// with an apostrophe after each stressed syllable ("a-ban'don", "ex'po-si'tion").
import { createRequire } from 'node:module';
import { dictionary as cmu } from 'cmu-pronouncing-dictionary';

const require = createRequire(import.meta.url);
const { hyphenateSync } = require('hyphen/en-us');

const VOWEL = /[aeiouy]/;

// Vowel stresses of the CMU entry: 1 primary, 2 secondary, 0 none.
function stresses(word) {
  const entry = cmu[word.toLowerCase()];
  if (!entry) return null;
  return entry.split(' ').filter((p) => /\d$/.test(p)).map((p) => Number(p.slice(-1)));
}

// Plain spelling rules for when the patterns give a different syllable count:
// a nucleus is a run of vowels; one consonant goes with the next syllable,
// of two or more the first stays behind; a final silent "e" joins the last.
// With `hiatus`, two vowels that are usually heard apart ("i-o", "u-ou") open
// two syllables.
const HIATUS = /^(ia|io|iu|eo|ua|uo|uou|ui|oa|ea)$/;
function spellingSyllables(word, hiatus = false) {
  const lower = word.toLowerCase();
  const nuclei = [];
  for (let i = 0; i < lower.length; ) {
    const isVowel = VOWEL.test(lower[i]) && !(lower[i] === 'y' && i === 0);
    if (!isVowel) { i++; continue; }
    let j = i;
    while (j < lower.length && VOWEL.test(lower[j])) j++;
    const run = lower.slice(i, j);
    const afterQ = i > 0 && (lower[i - 1] === 'q' || lower[i - 1] === 'g');
    if (hiatus && HIATUS.test(run) && !afterQ) {
      nuclei.push([i, i + 1], [i + 1, j]);
    } else {
      nuclei.push([i, j]);
    }
    i = j;
  }
  if (nuclei.length > 1) {
    const [s, e] = nuclei[nuclei.length - 1];
    if (e === lower.length && e - s === 1 && lower[s] === 'e' && !/[^aeiouy]le$/.test(lower)) nuclei.pop();
  }
  if (nuclei.length <= 1) return [word];
  const cuts = [];
  for (let k = 0; k + 1 < nuclei.length; k++) {
    const gapStart = nuclei[k][1];
    const gapEnd = nuclei[k + 1][0];
    const gap = gapEnd - gapStart;
    if (gap === 0) { cuts.push(gapStart); continue; }
    const lastLe = k + 2 === nuclei.length && /[^aeiouy]le$/.test(lower) && gapEnd === lower.length - 1;
    cuts.push(gap <= 1 || lastLe ? gapEnd - (lastLe ? 1 : gap) : gapStart + 1);
  }
  const parts = [];
  let last = 0;
  for (const c of cuts) { parts.push(word.slice(last, c)); last = c; }
  parts.push(word.slice(last));
  return parts.filter(Boolean);
}

function syllabify(word) {
  const marks = stresses(word);
  const patterned = hyphenateSync(word, { hyphenChar: '\u00ad', minWordLength: 4 }).split('\u00ad');
  const spelled = spellingSyllables(word);
  if (!marks) return { parts: spelled, marks: null };
  if (patterned.length === marks.length) return { parts: patterned, marks };
  if (spelled.length === marks.length) return { parts: spelled, marks };
  const apart = spellingSyllables(word, true);
  if (apart.length === marks.length) return { parts: apart, marks };
  const off = (parts) => Math.abs(parts.length - marks.length);
  return { parts: off(spelled) < off(patterned) ? spelled : patterned, marks };
}

// One word (letters, maybe with inner hyphens kept as hyphens).
export function pronounceWord(word) {
  if (word.includes('-')) return word.split('-').map(pronounceWord).join('-');
  const { parts, marks } = syllabify(word);
  if (parts.length === 1) return parts[0];
  const m = parts.length;
  const stressed = new Array(m).fill(false);
  if (marks) {
    const n = marks.length;
    for (let j = 0; j < m; j++) {
      const from = Math.floor((j * n) / m);
      const to = Math.max(from + 1, Math.floor(((j + 1) * n) / m));
      for (let v = from; v < to && v < n; v++) if (marks[v] > 0) stressed[j] = true;
    }
  }
  if (!stressed.some(Boolean)) stressed[0] = true;
  return parts.map((p, j) => p + (stressed[j] ? "'" : '')).join('-').replace(/'-/g, "'");
}

export const hasPronunciation = (word) => Boolean(cmu[word.toLowerCase()]);
