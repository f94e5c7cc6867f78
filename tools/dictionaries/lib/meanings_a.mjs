// The Lorvan meanings of the printed English-to-Lorvan part: how many
// alternatives each gives, the colons between them with their irregular
// blanks, the qualifiers in parentheses, and the Latin capitals and rare
// letters that the printed text has inside words of its own.
import { exactDeck } from './random.mjs';
import { wordText } from './lorvan.mjs';

export const MEANINGS_A = {
  withAlternatives: 8138,
  colons: [[' : ', 13889], [' :  ', 1079], ['  : ', 119], ['  :  ', 25], ['   : ', 2]],
  qualified: 3964,
  latin: [['V', 423], ['O', 72]],
  latinMeanings: 361,
  // Letters of loanwords that only the English-to-Lorvan part prints.
  rareLetters: ['\u1007', '\u100f', '\u1013', '\u1017'],
};

// senses: per record, its lists of sense ids. elsewhere: form texts that the
// glossary or the Lorvan file print. Returns the meaning of each record.
export function settleMeaningsA(senses, { lex, rng, particles, digits, elsewhere }) {
  const M = MEANINGS_A;
  const lexemes = senses.map((groups) => {
    const seen = new Set();
    return groups.flat().map((s) => lex.lexemeOf(s)).filter((x) => !seen.has(x.text) && seen.add(x.text));
  });

  // As many alternatives as printed: first fewer meanings with several,
  // then fewer alternatives in the longer ones; the widest stays whole.
  const colons = M.colons.reduce((n, [, k]) => n + k, 0);
  const widest = lexemes.reduce((x, y) => (y.length > x.length ? y : x));
  const order = rng.shuffle(lexemes.filter((l) => l !== widest));
  let several = lexemes.filter((l) => l.length > 1).length;
  for (const size of [2, 3, 4]) {
    for (const l of order) {
      if (several === M.withAlternatives) break;
      if (l.length === size) { l.length = 1; several--; }
    }
  }
  let extra = lexemes.reduce((n, l) => n + l.length - 1, 0);
  while (extra > colons) {
    for (const l of order) {
      if (extra === colons) break;
      if (l.length > 2) { l.pop(); extra--; }
    }
  }
  if (several !== M.withAlternatives || extra !== colons) throw new Error(`part A alternatives: ${several} meanings, ${extra} colons`);

  // Latin capitals and rare letters stand for a native letter inside words
  // that this part alone prints, in one meaning each.
  const uses = new Map();
  for (const l of lexemes) for (const x of l) uses.set(x, (uses.get(x) ?? 0) + 1);
  const respelt = new Set();
  const own = (x, syllables) => uses.get(x) === 1 && !elsewhere.has(x.text) && x.sylls?.length >= syllables && !x.keepAlone && !respelt.has(x);
  const respell = (x, letters) => {
    respelt.add(x);
    const sylls = structuredClone(x.sylls);
    letters.forEach((c, k) => { sylls[k + 1].initial = c; });
    const text = wordText(sylls);
    if (lex.forms.has(text)) return false;
    lex.setForm(x, sylls, text);
    return true;
  };
  const byRecord = rng.shuffle(lexemes.map((_, i) => i));
  let rare = 0;
  for (const i of byRecord) {
    if (rare === M.rareLetters.length) break;
    const x = lexemes[i].find((y) => own(y, 2));
    if (x && respell(x, [M.rareLetters[rare]])) rare++;
  }
  const latin = exactDeck(rng, M.latin);
  const doubled = latin.length - M.latinMeanings;
  let meanings = 0;
  for (const i of byRecord) {
    if (meanings === M.latinMeanings) break;
    const two = meanings < doubled;
    const x = lexemes[i].find((y) => own(y, two ? 3 : 2));
    if (!x || !respell(x, two ? [latin.pop(), latin.pop()] : [latin.pop()])) continue;
    meanings++;
  }
  if (rare !== M.rareLetters.length || meanings !== M.latinMeanings || latin.length) throw new Error('Latin letters in part A meanings short');

  // Qualifiers: the first few carry every native numeral and mark once.
  const qualified = new Set(rng.shuffle(lexemes.map((_, i) => i)).slice(0, M.qualified));
  const marks = [...digits];
  const qualifier = () => (marks.length ? marks.shift() : rng.chance(0.03) ? rng.pick(digits) : rng.pick(particles));
  const deck = exactDeck(rng, M.colons);
  return lexemes.map((l, i) => {
    const first = qualified.has(i) ? rng.int(l.length) : -1;
    return l.map((x, k) => {
      const q = k === first || (first >= 0 && k !== first && rng.chance(0.12)) ? ` (${qualifier()})` : '';
      return `${k ? deck.pop() : ''}${x.text}${q}`;
    }).join('');
  });
}
