// The Lorvan pseudo-lexicon: syllables and words in the Myanmar block, and
// the language's own alphabetical order (letter order, then vowel marks).

const cp = (n) => String.fromCodePoint(n);

// Initial letters in the order of the Lorvan alphabet (not code-point order).
export const ALPHABET = [
  0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x100a, 0x1010, 0x1011, 0x1012, 0x1014,
  0x1015, 0x1066, 0x1016, 0x1018, 0x1019, 0x101a, 0x101b, 0x101c, 0x101d, 0x101e, 0x101f, 0x1021,
  0x1027,
].map(cp);

// Letters that open syllables inside a word only.
const INNER_INITIALS = [0x1061, 0x1065].map(cp);

const MEDIALS = [
  ['', 70], [cp(0x103b), 8], [cp(0x103c), 7], [cp(0x103d), 8], [cp(0x103e), 6], [cp(0x1060), 1],
];
const VOWELS = [
  ['', 22], [cp(0x102c), 14], [cp(0x102d), 10], [cp(0x102e), 7], [cp(0x102f), 9], [cp(0x1030), 6],
  [cp(0x1031), 8], [cp(0x1032), 6], [cp(0x1036), 4], [cp(0x1062), 6], [cp(0x1031) + cp(0x102c), 4],
  [cp(0x102d) + cp(0x102f), 4], [cp(0x102b), 1],
];
const FINALS = [
  ['', 62], [cp(0x1000), 6], [cp(0x1004), 7], [cp(0x1005), 3], [cp(0x100a), 3], [cp(0x1010), 5],
  [cp(0x1014), 6], [cp(0x1015), 3], [cp(0x1019), 3], [cp(0x101a), 2],
];
const TONES = [
  ['', 58], [cp(0x1037), 16], [cp(0x1038), 20], [cp(0x1063), 3], [cp(0x1064), 2], [cp(0x1087), 1],
];
const ASAT = cp(0x103a);
const DOT_BELOW = cp(0x1037);
export const KA = cp(0x1000);

const rank = (table) => new Map(table.map(([v], i) => [v, i]));
const MEDIAL_RANK = rank(MEDIALS);
const VOWEL_RANK = rank(VOWELS);
const FINAL_RANK = rank(FINALS);
const TONE_RANK = rank(TONES);
const INITIAL_RANK = new Map([...ALPHABET, ...INNER_INITIALS].map((c, i) => [c, i]));

// One syllable as parts; text() writes it in canonical (NFC) order: a dot
// below before the asat of a final.
export function syllableText(s) {
  let text = s.initial + s.medial + s.vowel;
  if (s.final) {
    text += s.final;
    text += s.tone === DOT_BELOW ? DOT_BELOW + ASAT : ASAT + s.tone;
  } else {
    text += s.tone;
  }
  return text;
}

// Signs that the headwords of the Lorvan-to-English file never hold; the
// English-to-Lorvan file has them in words of its own.
const NOT_IN_HEADWORDS = new Set([cp(0x102b), cp(0x1032), cp(0x1087)]);
const headwordSigns = (table) => table.filter(([v]) => ![...v].some((c) => NOT_IN_HEADWORDS.has(c)));
const HEADWORD_VOWELS = headwordSigns(VOWELS);
const HEADWORD_TONES = headwordSigns(TONES);

export function makeSyllable(rng, initial, { bare = false, avoidKa = false, headword = false } = {}) {
  if (bare) return { initial, medial: '', vowel: '', final: '', tone: '' };
  const medial = rng.weighted(MEDIALS);
  const vowel = rng.weighted(headword ? HEADWORD_VOWELS : VOWELS);
  let final = '';
  // A final consonant closes only the inherent and the open a/eu vowels.
  if (['', cp(0x102c), cp(0x1062), cp(0x102d) + cp(0x102f)].includes(vowel)) final = rng.weighted(FINALS);
  if (avoidKa && final === KA) final = cp(0x1004);
  let tone = rng.weighted(headword ? HEADWORD_TONES : TONES);
  if (vowel === cp(0x1036) && tone === cp(0x1038)) tone = '';
  return { initial, medial, vowel, final, tone };
}

function pickInitial(rng, avoidKa) {
  for (;;) {
    const c = rng.chance(0.04) ? rng.pick(INNER_INITIALS) : rng.pick(ALPHABET.slice(0, 24));
    if (!(avoidKa && c === KA)) return c;
  }
}

// A word of one to four syllables whose first letter is `initial`.
// ka: true forces a U+1000 somewhere, false forbids it, undefined leaves it to chance.
export function makeWord(rng, initial, { ka, syllables, headword = false } = {}) {
  const count = syllables ?? rng.weighted([[1, 4], [2, 26], [3, 42], [4, 28]]);
  const avoidKa = ka === false;
  const sylls = [makeSyllable(rng, initial, { avoidKa, headword })];
  // A bare letter alone is a word of its own only where the caller asks for it.
  if (count === 1 && !sylls[0].medial && !sylls[0].vowel && !sylls[0].final) sylls[0].vowel = '\u102c';
  for (let i = 1; i < count; i++) sylls.push(makeSyllable(rng, pickInitial(rng, avoidKa), { avoidKa, headword }));
  if (ka === true && initial !== KA && !sylls.some((s) => s.initial === KA || s.final === KA)) {
    const i = sylls.length > 1 ? 1 + rng.int(sylls.length - 1) : -1;
    if (i > 0) sylls[i].initial = KA;
    else sylls.push(makeSyllable(rng, KA, { headword }));
  }
  return sylls;
}

export const wordText = (sylls) => sylls.map(syllableText).join('');

// Sort key of a word: syllable by syllable, letter first, then its marks;
// a bare letter (inherent vowel, nothing else) sorts before any marked one.
export function syllableKey(s) {
  return [
    INITIAL_RANK.get(s.initial) ?? 99,
    MEDIAL_RANK.get(s.medial) ?? 99,
    VOWEL_RANK.get(s.vowel) ?? 99,
    FINAL_RANK.get(s.final) ?? 99,
    TONE_RANK.get(s.tone) ?? 99,
  ];
}

export function compareLorvan(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; i++) {
    const ka = a[i];
    const kb = b[i];
    for (let j = 0; j < ka.length; j++) if (ka[j] !== kb[j]) return ka[j] - kb[j];
  }
  return a.length - b.length;
}
