// The English definitions of the Lorvan file as the printed source has them:
// its odd lines, its signs, its exact share of examples and equivalents, and
// its line breaks at the column width. Every step changes only definitions
// that no other record shares, so synonyms keep one definition.

// Signs beyond ASCII in the definitions, each with its number, what it stands
// for in a definition, and a note for a definition that has none of those.
const SIGNS = [
  ['\u2014', 23, [[/(; [^,;\n]+), /, '$1\u2014']]],
  ['\u00b0', 9, [[/(\d) degrees?\b/, '$1\u00b0'], [/\bdegrees?\b/, '$& (\u00b0)']]],
  ['\u00f7', 4, [[/\bdivided by\b/, '$& (\u00f7)'], [/\bdivi(sion|de|ded)\b/, '$& (\u00f7)']]],
  ['\u00bd', 3, [[/\bone half\b/, '\u00bd'], [/\bhalf\b/, '$& (\u00bd)']]],
  ['\u221a', 2, [[/\bsquare root\b/, '$& (\u221a)'], [/\broots?\b/, '$& (\u221a)']]],
  ['\u00d7', 2, [[/\bmultiplied by\b/, '$& (\u00d7)'], [/\btimes\b/, '$& (\u00d7)'], [/\bmultipl\w+/, '$& (\u00d7)']]],
  ['\u2212', 2, [[/\bminus\b/, '$& (\u2212)'], [/\bsubtract\w*/, '$& (\u2212)'], [/\bless\b/, '$& (\u2212)']]],
  ['\u00bc', 2, [[/\bone quarter\b/, '\u00bc'], [/\bquarters?\b/, '$& (\u00bc)'], [/\bfourth\b/, '$& (\u00bc)']]],
  ['\u00be', 2, [[/\bthree quarters\b/, '\u00be'], [/\bthree\b/, '$& (\u00be)']]],
  ['\u2713', 1, [[/\bcheck mark\b/, '\u2713'], [/\bcheck(ed)?\b/, '$& (\u2713)'], [/\bcorrect\b/, '$& (\u2713)']]],
  ['\u2013', 1, [[/(\d+) to (\d+)/, '$1\u2013$2'], [/(\d+)-(\d+)/, '$1\u2013$2'], [/\bbetween\b/, '$& (\u2013)']]],
  ['\u271d', 1, [[/\bcrucifix\b/, '$& (\u271d)'], [/\bcross\b/, '$& (\u271d)'], [/\bChrist\w*/, '$& (\u271d)'], [/\bchurch\b/, '$& (\u271d)']]],
  ['\u25a0', 1, [[/\bsquare\b/, '$& (\u25a0)'], [/\bblock\b/, '$& (\u25a0)'], [/\bbox\b/, '$& (\u25a0)']]],
];

export const DEFINITION_FIGURES = {
  semicolon: 6307, example: 1153, article: 2401, to: 1346, numbered: 838, secondSense: 842,
  lineFeedValues: 2101, lineFeeds: 2551, mostLineFeeds: 5, lineFeedsBeforeNumber: 129, shared: [457, 958],
};

const count = (list, test) => list.filter(test).length;
const occurrences = (text, s) => text.split(s).length - 1;
const startsWithArticle = (t) => /^an? /.test(t);
const senseNumberAt = (text, i) => /^\d+\./.test(text.slice(i + 1)) && i > 0;

// fixed: record indexes (0-based) whose definitions stay as built.
export function settleDefinitions(records, { rng, fixed, numbered, quoted }) {
  const english = records.map((r) => r.english);
  const uses = new Map();
  for (const e of english) uses.set(e, (uses.get(e) ?? 0) + 1);
  const edited = new Set(fixed);
  const free = (i) => english[i] !== '' && !edited.has(i) && uses.get(english[i]) === 1;
  const set = (i, text) => {
    uses.set(english[i], uses.get(english[i]) - 1);
    english[i] = text;
    uses.set(text, (uses.get(text) ?? 0) + 1);
  };
  const unused = (text) => !uses.has(text) || uses.get(text) === 0;
  const order = rng.shuffle(english.map((_, i) => i));

  // Damaged and odd lines of the printed source.
  set(quoted, `""${english[quoted]}""`);
  edited.add(quoted);
  const plain = order.filter((i) => free(i) && !numbered.has(i));
  for (const i of plain.slice(0, 4)) set(i, `${english[i]} `);
  for (const i of plain.slice(4, 8)) set(i, `${english[i]} e.g. ${records[i].lorvan.trim()} ${english[i].split(/[ ;,]/)[1] ?? ''}`.trimEnd());
  for (const i of plain.slice(0, 8)) edited.add(i);
  // Numbered senses that do not open the definition: two after a blank, one
  // whose first number was lost, and the quoted one.
  const senses = order.filter((i) => free(i) && numbered.has(i) && english[i].startsWith('1. '));
  for (const i of senses.slice(0, 2)) set(i, ` ${english[i]}`);
  set(senses[2], english[senses[2]].slice(3));
  for (const i of senses.slice(0, 3)) edited.add(i);

  // Where no definition says what a sign stands for, one names it after a
  // word of measure or at its end.
  const lastResort = (sign) => [[/\b(number|amount|part|measure|unit)\b/, `$1 (${sign})`], [/[a-z]$/, `$& (${sign})`]];
  for (const [sign, want, uses_] of SIGNS) {
    let have = english.reduce((n, e) => n + occurrences(e, sign), 0);
    for (const [pattern, replacement] of [...uses_, ...lastResort(sign)]) {
      for (const i of order) {
        if (have === want) break;
        if (!free(i) || !pattern.test(english[i])) continue;
        set(i, english[i].replace(pattern, replacement));
        edited.add(i);
        have++;
      }
    }
    if (have !== want) throw new Error(`sign ${sign} in definitions: ${have}`);
  }

  // The share of definitions with a definition part, an example, an article or "to".
  const reduce = (name, want, has, candidate, change) => {
    let have = count(english, has);
    for (const i of order) {
      if (have <= want) break;
      if (!free(i) || numbered.has(i) || !has(english[i]) || !candidate(english[i])) continue;
      const text = change(english[i]);
      if (!unused(text) || has(text)) continue;
      set(i, text);
      have--;
    }
    if (have !== want) throw new Error(`definitions with ${name}: ${have}`);
  };
  const single = (s) => (t) => occurrences(t, s) === 1;
  reduce('"; "', DEFINITION_FIGURES.semicolon, (t) => t.includes('; '), (t) => single('; ')(t) && !t.includes('e.g.'), (t) => t.slice(0, t.indexOf('; ')));
  reduce('"e.g."', DEFINITION_FIGURES.example, (t) => t.includes('e.g.'), (t) => single('e.g.')(t) && / e\.g\. [^]*$/.test(t), (t) => t.replace(/ e\.g\. [^]*$/, ''));
  reduce('an article', DEFINITION_FIGURES.article, startsWithArticle, () => true, (t) => t.replace(/^an? /, ''));
  reduce('"to"', DEFINITION_FIGURES.to, (t) => t.startsWith('to '), () => true, (t) => t.slice(3));
  const numberedNow = count(english, (t) => t.startsWith('1.'));
  const secondNow = count(english, (t) => /(^|[\s"])2\./.test(t));
  if (numberedNow !== DEFINITION_FIGURES.numbered || secondNow !== DEFINITION_FIGURES.secondSense) throw new Error(`definitions beginning "1.": ${numberedNow}, with a second sense: ${secondNow}`);

  // Synonyms share a definition; so do the headword printed twice and the two lost definitions.
  const shared = [...uses.values()].filter((n) => n > 1);
  if (shared.length !== DEFINITION_FIGURES.shared[0] || shared.reduce((a, b) => a + b, 0) !== DEFINITION_FIGURES.shared[1]) {
    throw new Error(`shared definitions: ${shared.length}`);
  }

  breakLines(english, uses, rng);
  english.forEach((e, i) => { records[i].english = e; });
}

// Breaks at the printed column: the longest definitions get line feeds at
// blanks, never inside "; ", after a leading article or at either end.
function breakLines(english, uses, rng) {
  const F = DEFINITION_FIGURES;
  const allowed = (t) => {
    const at = [];
    for (let i = 5; i < t.length - 1; i++) if (t[i] === ' ' && t[i - 1] !== ';' && t[i - 1] !== ' ' && t[i + 1] !== ' ') at.push(i);
    return at;
  };
  // Distinct texts, longest first, until 2,101 records are chosen.
  const texts = [...new Set(english)].filter((t) => allowed(t).length).sort((a, b) => b.length - a.length || (a < b ? -1 : 1));
  const chosen = [];
  let records = 0;
  for (const t of texts) {
    if (records === F.lineFeedValues) break;
    if (records + uses.get(t) > F.lineFeedValues) continue;
    chosen.push(t);
    records += uses.get(t);
  }
  if (records !== F.lineFeedValues) throw new Error('definitions to break: too few');
  const width = chosen[chosen.length - 1].length - 1;
  const breaks = new Map(); // text -> sorted blank positions turned into line feeds
  for (const t of chosen) {
    const at = allowed(t);
    const mine = [];
    let start = 0;
    let last = -1;
    for (const i of at) {
      if (i - start > width && last > start) { mine.push(last); start = last + 1; }
      last = i;
    }
    if (t.length - start > width && last > start) mine.push(last);
    if (!mine.length) mine.push(at[Math.floor(at.length / 2)]);
    breaks.set(t, mine);
  }
  const own = chosen.filter((t) => uses.get(t) === 1);
  const total = () => chosen.reduce((n, t) => n + breaks.get(t).length * uses.get(t), 0);
  const add = (t) => {
    const taken = new Set(breaks.get(t));
    const free = allowed(t).filter((i) => !taken.has(i) && !taken.has(i - 1) && !taken.has(i + 1));
    if (!free.length) return false;
    breaks.set(t, [...breaks.get(t), free[Math.floor(free.length / 2)]].sort((a, b) => a - b));
    return true;
  };
  // The longest own definition has the most breaks.
  const widest = own.reduce((x, y) => (y.length > x.length ? y : x));
  while (breaks.get(widest).length < F.mostLineFeeds && add(widest));
  for (const t of chosen) while (t !== widest && breaks.get(t).length >= F.mostLineFeeds) breaks.get(t).pop();
  const shuffled = rng.shuffle(own.filter((t) => t !== widest));
  for (let pass = 0; total() > F.lineFeeds && pass < 6; pass++) {
    for (const t of shuffled) if (total() > F.lineFeeds && breaks.get(t).length > 1) breaks.get(t).pop();
  }
  for (let pass = 0; total() < F.lineFeeds && pass < 6; pass++) {
    for (const t of shuffled) if (total() < F.lineFeeds && breaks.get(t).length < F.mostLineFeeds - 1) add(t);
  }
  if (total() !== F.lineFeeds || breaks.get(widest).length !== F.mostLineFeeds) throw new Error(`line feeds in definitions: ${total()}`);

  // Some breaks fall right before a sense number.
  const beforeNumber = () => chosen.reduce((n, t) => n + count(breaks.get(t), (i) => senseNumberAt(t, i)) * uses.get(t), 0);
  for (const t of shuffled) {
    const have = beforeNumber();
    if (have === F.lineFeedsBeforeNumber) break;
    const mine = breaks.get(t);
    const numbers = allowed(t).filter((i) => senseNumberAt(t, i));
    if (have < F.lineFeedsBeforeNumber) {
      const from = mine.findIndex((i) => !senseNumberAt(t, i));
      const to = numbers.find((i) => !mine.includes(i));
      if (from >= 0 && to !== undefined) mine.splice(from, 1, to);
    } else {
      const from = mine.findIndex((i) => senseNumberAt(t, i));
      const to = allowed(t).find((i) => !senseNumberAt(t, i) && !mine.includes(i));
      if (from >= 0 && to !== undefined) mine.splice(from, 1, to);
    }
    mine.sort((a, b) => a - b);
  }
  if (beforeNumber() !== F.lineFeedsBeforeNumber) throw new Error(`line feeds before a sense number: ${beforeNumber()}`);

  english.forEach((t, i) => {
    const mine = breaks.get(t);
    if (!mine) return;
    const chars = t.split('');
    for (const b of mine) chars[b] = '\n';
    english[i] = chars.join('');
  });
}
