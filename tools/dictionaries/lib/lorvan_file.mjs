// The Lorvan-to-English records: a Lorvan headword per lexeme with the English
// senses it translates, grouped by first letter in the printed order.
import { ALPHABET, KA, syllableKey, compareLorvan, makeWord, wordText } from './lorvan.mjs';
import { settleDefinitions } from './lorvan_definitions.mjs';

const cp = (n) => String.fromCodePoint(n);

// First letter and number of records of each group, in the printed order.
export const GROUPS = [
  [0x1000, 545], [0x1001, 222], [0x1002, 74], [0x1003, 78], [0x1004, 2], [0x1005, 232], [0x1006, 183],
  [0x100a, 26], [0x1010, 1349], [0x1011, 300], [0x1012, 185], [0x1014, 219], [0x1015, 261],
  [0x1066, 265], [0x1016, 182], [0x1018, 171], [0x1019, 454], [0x101a, 64], [0x101b, 16], [0x101c, 693],
  [0x101d, 61], [0x101e, 319], [0x101f, 137], [0x1021, 302], [0x1027, 2],
].map(([c, n]) => [cp(c), n]);

// Records placed at fixed positions (1-based) after the sorted groups: the
// printed dictionary's homonyms, stray entries and damaged lines.
const HOMONYMS = [[1268, 1249], [1621, 1580], [3421, 3420], [3706, 3701], [4989, 4988], [5440, 5439], [6300, 3032]];
const BLANK_TWINS = [[2549, 2546], [2550, 2547]]; // differ by a trailing blank
const EXACT_TWIN = [2551, 2548];
const STRAY_PA = [3931, 3941]; // begin with U+1015 inside the U+1066 group
const LINE_FEED = [29, 43];
const ENGLISH_TEXT = 49;
const EMPTY_ENGLISH = [48, 49];
const QUOTED = 4091;
const SOURCES = new Set([...HOMONYMS, ...BLANK_TWINS, EXACT_TWIN].map(([, s]) => s));

const ENGLISH_49 = 'small cake of rice flour fried and dipped in palm sugar "';

const article = (w) => (/^[aeiou]/.test(w) ? `an ${w}` : `a ${w}`);
const clean = (t) => t.replace(/["\\]/g, '').replace(/ -- /g, '\u2014').replace(/\s+/g, ' ').trim();

function groupOfPosition(p) {
  let end = 0;
  for (const [letter, n] of GROUPS) {
    end += n;
    if (p <= end) return letter;
  }
  throw new Error(`position ${p} past the file`);
}

export function buildLorvanFile({ wn, lex, rng, entries, members }) {
  const total = GROUPS.reduce((s, [, n]) => s + n, 0);

  // Candidate lexemes: those of database senses that the English file uses.
  const used = new Set();
  for (const e of entries) for (const r of e.records) for (const g of r.senses) for (const s of g) used.add(s);
  for (const m of members) for (const g of m.groups ?? []) for (const s of g.senses) used.add(s);
  const candidates = [];
  const seen = new Set();
  for (const s of used) {
    const info = lex.info.get(s);
    if (info.pseudo) continue;
    const lexeme = lex.lexemeOf(s);
    if (seen.has(lexeme)) continue;
    seen.add(lexeme);
    candidates.push(lexeme);
  }
  const shuffled = rng.shuffle(candidates);
  const posOf = (lexeme) => lex.info.get(lexeme.senses[0]).pos;

  // Which lexemes, by kind: numbered senses, nouns, verbs, the rest.
  const specialCount = HOMONYMS.length + BLANK_TWINS.length + STRAY_PA.length;
  const compounds = 10;
  const regular = total - specialCount - 1 /* exact twin */ - LINE_FEED.length - 1 /* English text */;
  const singleRegular = regular - compounds;
  // A few more nouns and verbs than the printed share: some lose their article or "to" later.
  const quotas = { numbered: 842, n: 2401, v: 1356 };
  quotas.other = singleRegular + specialCount - quotas.numbered - quotas.n - quotas.v;
  const chosen = [];
  const left = { ...quotas };
  // Synonyms share a definition: senses of one synset under other lemmas.
  const sensesOfSynset = new Map();
  for (const [id, info] of lex.info) {
    if (info.pseudo || !used.has(id)) continue;
    if (!sensesOfSynset.has(info.synset)) sensesOfSynset.set(info.synset, []);
    sensesOfSynset.get(info.synset).push(id);
  }
  // Synonyms sharing one definition: pairs and triples, besides the one
  // headword printed twice with its definition and the two empty definitions.
  const sharedLeft = { 2: 411, 3: 44 };
  // One entry runs to eight numbered senses; its definitions are short enough to print whole.
  const shortSenses = (lemma, ids) => ids.reduce((n, id) => n + wn.synsets.get(id).definition.length + lemma.length + 10, 0) < 395;
  let eightSenses = null;
  const absorbable = (s) => {
    const owner = lex.lexemeOf(s);
    return !owner.picked && !owner.keepAlone && !owner.dotBelowFinal && owner.senses.length <= 1;
  };
  for (const lexeme of shuffled) {
    if (chosen.length === singleRegular + specialCount) break;
    if (!lexeme.senses.length || lexeme.picked || lexeme.dotBelowFinal) continue;
    const info = lex.info.get(lexeme.senses[0]);
    const pos = info.pos;
    const sameWord = (wn.lemmas.get(info.lemma)?.[pos] ?? []).filter((id) => id !== info.synset);
    let kind = pos === 'n' ? 'n' : pos === 'v' ? 'v' : 'other';
    let more = [];
    if (left.numbered > 0 && sameWord.length >= 1 && rng.chance(0.3)) {
      let extra = rng.weighted([[1, 60], [2, 24], [3, 8], [4, 4], [5, 2], [6, 1]]);
      if (!eightSenses && sameWord.length >= 7 && shortSenses(info.lemma, [info.synset, ...sameWord.slice(0, 7)])) extra = 7;
      more = lex.senses(info.lemma, sameWord.slice(0, extra)).filter(absorbable);
      if (extra === 7 && more.length < 7) more = [];
      if (more.length) kind = 'numbered';
    }
    if (left[kind] <= 0) continue;
    left[kind]--;
    lexeme.kind = kind;
    if (kind === 'numbered') {
      lex.absorb(lexeme, more);
      if (more.length === 7) { eightSenses = lexeme; lexeme.plain = true; }
    }
    lexeme.picked = true;
    chosen.push(lexeme);
    if (kind !== 'numbered' && (sharedLeft[2] || sharedLeft[3]) && rng.chance(0.5)) {
      const siblings = (sensesOfSynset.get(info.synset) ?? [])
        .map((id) => lex.lexemeOf(id))
        .filter((x) => x !== lexeme && !x.picked && x.senses.length === 1 && !x.dotBelowFinal && lex.info.get(x.senses[0]).synset === info.synset);
      let size = sharedLeft[3] && siblings.length >= 2 && rng.chance(0.2) ? 3 : 2;
      if (!sharedLeft[size]) size = 5 - size;
      const take = siblings.length >= size - 1 && left[kind] >= size - 1 && chosen.length + size - 1 <= singleRegular + specialCount ? siblings.slice(0, size - 1) : [];
      if (take.length) {
        sharedLeft[size]--;
        const group = { lexemes: [lexeme], english: null };
        lexeme.shared = group;
        for (const x of take) {
          left[kind]--;
          x.kind = kind;
          x.picked = true;
          x.shared = group;
          group.lexemes.push(x);
          chosen.push(x);
        }
      }
    }
  }
  if (chosen.length !== singleRegular + specialCount) throw new Error(`only ${chosen.length} Lorvan lexemes`);
  if (sharedLeft[2] || sharedLeft[3] || !eightSenses || left.numbered) throw new Error('shared or numbered definitions short');
  const specials = chosen.splice(0, specialCount);
  const homonymLexemes = specials.slice(0, HOMONYMS.length + BLANK_TWINS.length);
  const strayPa = specials.slice(HOMONYMS.length + BLANK_TWINS.length);

  // Lorvan-only lexemes for the compound headwords: database phrases the
  // English file does not use.
  const phraseSenses = [];
  for (const [lemma, e] of wn.lemmas) {
    if (phraseSenses.length === compounds + LINE_FEED.length) break;
    if (!/^[a-z]+ [a-z]+$/.test(lemma) || !e.n.length) continue;
    const [sid] = lex.senses(lemma, e.n.slice(0, 1));
    if (used.has(sid) || lex.lexemeOf(sid).picked) continue;
    lex.lexemeOf(sid).picked = true;
    phraseSenses.push(sid);
  }
  const compoundLexemes = phraseSenses.slice(0, compounds).map((s) => lex.lexemeOf(s));
  const lineFeedLexemes = phraseSenses.slice(compounds).map((s) => lex.lexemeOf(s));

  // Regular records per group: the group's size less what is placed by position.
  const placed = new Map(); // position -> kind
  for (const [p] of [...HOMONYMS, ...BLANK_TWINS, EXACT_TWIN]) placed.set(p, 'twin');
  for (const p of STRAY_PA) placed.set(p, 'stray');
  for (const p of LINE_FEED) placed.set(p, 'linefeed');
  placed.set(ENGLISH_TEXT, 'english');
  const regularOf = new Map(GROUPS.map(([letter, n]) => [letter, n]));
  for (const p of placed.keys()) regularOf.set(groupOfPosition(p), regularOf.get(groupOfPosition(p)) - 1);

  const bareGroups = new Set([cp(0x1000), cp(0x1001), cp(0x1010), cp(0x1021)]);
  const compoundGroups = [cp(0x1001), cp(0x1005), cp(0x1019), cp(0x101e), cp(0x101f)];
  const groups = new Map(GROUPS.map(([letter]) => [letter, []]));
  {
    let i = 0;
    compoundLexemes.forEach((lexeme, k) => {
      groups.get(compoundGroups[k % compoundGroups.length]).push({ lexeme, compound: k < 5 ? ' ' : '\u2014', zero: k === 0 });
    });
    for (const [letter] of GROUPS) {
      const g = groups.get(letter);
      while (g.length < regularOf.get(letter)) g.push({ lexeme: chosen[i++] });
    }
    if (i !== chosen.length) throw new Error(`Lorvan lexemes left over: ${chosen.length - i}`);
  }

  // Containing U+1000: every record of its own group, and a set share of the others.
  const KA_TARGET = 1863;
  const kaPool = [];
  for (const [letter] of GROUPS) {
    const firstPlain = groups.get(letter).find((item) => !item.compound);
    groups.get(letter).forEach((item) => {
      item.letter = letter;
      item.bare = bareGroups.has(letter) && item === firstPlain;
      item.trailing = !item.compound && rng.chance(0.48) ? (rng.chance(0.001) ? '  ' : ' ') : '';
      if (letter !== KA && !item.bare && !item.compound) kaPool.push(item);
    });
  }
  const poolOrder = rng.shuffle(kaPool);
  let kaWanted = KA_TARGET - 544 - 60;

  const seq = (parts) => parts.flatMap((p) => p);
  const makeForm = (item) => {
    const ka = item.letter === KA ? true : item.ka;
    if (item.bare) return [{ initial: item.letter, medial: '', vowel: '', final: '', tone: '' }];
    return lex.freshForm(rng, item.letter, { ka, headword: true });
  };

  let file;
  for (let round = 0; round < 12; round++) {
    poolOrder.forEach((item, k) => {
      const want = k < kaWanted;
      if (item.ka !== want || !item.sylls) {
        if (item.sylls) lex.forms.delete(item.text);
        item.ka = want;
        item.sylls = null;
      }
    });
    for (const [letter] of GROUPS) {
      for (const item of groups.get(letter)) {
        if (item.sylls) continue;
        if (item.compound) {
          const a = lex.freshForm(rng, letter, { ka: false, syllables: 2, headword: true });
          const b = makeWord(rng, ALPHABET[rng.int(24)], { ka: false, syllables: 2, headword: true });
          // The printed dictionary set a digit zero for the look-alike letter once.
          if (item.zero) b[0].initial = cp(0x1040);
          item.sylls = seq([a, b]);
          item.text = wordText(a) + item.compound + wordText(b);
        } else {
          item.sylls = makeForm(item);
          item.text = wordText(item.sylls);
        }
        lex.forms.add(item.text);
      }
      groups.get(letter).sort((x, y) => compareLorvan(x.sylls.map(syllableKey), y.sylls.map(syllableKey)));
    }
    file = assemble();
    const ka = file.filter((r) => r.lorvan.toLowerCase().includes(KA)).length;
    if (ka === KA_TARGET) break;
    kaWanted += KA_TARGET - ka;
    if (round === 11) throw new Error(`records containing U+1000: ${ka}`);
  }

  function assemble() {
    const rows = [];
    for (const [letter] of GROUPS) for (const item of groups.get(letter)) rows.push({ item, lorvan: item.text + item.trailing, lexeme: item.lexeme });
    const positions = [...placed.keys()].sort((a, b) => a - b);
    let hom = 0;
    let stray = 0;
    let lf = 0;
    for (const p of positions) {
      const kind = placed.get(p);
      let row;
      if (kind === 'twin') {
        const h = HOMONYMS.find(([q]) => q === p);
        const t = BLANK_TWINS.find(([q]) => q === p);
        if (p === EXACT_TWIN[0]) {
          const src = rows[EXACT_TWIN[1] - 1];
          row = { ...src, twin: true };
        } else {
          const src = rows[(h ?? t)[1] - 1];
          const lexeme = homonymLexemes[hom++];
          const base = src.item.text;
          let lorvan = src.lorvan;
          if (t) lorvan = src.lorvan === base ? `${base} ` : base;
          row = { item: src.item, lorvan, lexeme, homonym: true };
        }
      } else if (kind === 'stray') {
        const lexeme = strayPa[stray++];
        if (!lexeme.strayForm) lexeme.strayForm = lex.freshForm(rng, cp(0x1015), { ka: false, headword: true });
        row = { lorvan: wordText(lexeme.strayForm), lexeme, strayForm: lexeme.strayForm };
      } else if (kind === 'linefeed') {
        const lexeme = lineFeedLexemes[lf++];
        if (!lexeme.lineFeedText) {
          lexeme.lineFeedText = `${wordText(lex.freshForm(rng, KA, { syllables: 2, headword: true }))}\n${wordText(makeWord(rng, ALPHABET[rng.int(24)], { syllables: 1, ka: false, headword: true }))}`;
        }
        row = { lorvan: lexeme.lineFeedText, lexeme };
      } else {
        row = { lorvan: ENGLISH_49, lexeme: null };
      }
      rows.splice(p - 1, 0, row);
    }
    return rows;
  }

  // Trailing blanks: 3,038 headwords end with one and 3 with two.
  {
    const fixed = new Set([1, ...placed.keys(), ...SOURCES]);
    file[0].item.trailing = '';
    file[0].lorvan = file[0].item.text;
    const free = [];
    file.forEach((row, i) => {
      if (!fixed.has(i + 1) && row.item && !row.item.compound) free.push(i);
    });
    const blanks = (n) => file.filter((r) => r.lorvan.endsWith(' ') && (n === 2 ? r.lorvan.endsWith('  ') : !r.lorvan.endsWith('  '))).length;
    const order = rng.shuffle(free);
    const setTrailing = (i, t) => {
      file[i].item.trailing = t;
      file[i].lorvan = file[i].item.text + t;
    };
    for (const i of order) {
      if (blanks(2) > 3 && file[i].lorvan.endsWith('  ')) setTrailing(i, ' ');
    }
    let k = 0;
    while (blanks(2) < 3) {
      const i = order[k++];
      if (!file[i].lorvan.endsWith(' ')) setTrailing(i, '  ');
    }
    let one = blanks(1);
    for (const i of order.slice(k)) {
      if (one === 3038) break;
      if (file[i].lorvan.endsWith('  ')) continue;
      if (one > 3038 && file[i].lorvan.endsWith(' ')) { setTrailing(i, ''); one--; }
      else if (one < 3038 && !file[i].lorvan.endsWith(' ')) { setTrailing(i, ' '); one++; }
    }
    if (blanks(1) !== 3038 || blanks(2) !== 3) throw new Error('trailing blanks off');
  }

  // The printed order slips now and then: neighbours swapped inside a letter's group.
  {
    const DISORDER = 1061;
    const fixed = new Set([1, ...placed.keys(), ...SOURCES]);
    const movable = (i) => !fixed.has(i + 1) && file[i].item && !file[i].homonym && !file[i].twin && !file[i].item.compound && !file[i].item.bare;
    const outOfOrder = (i) => (i > 0 && i < file.length && file[i - 1].lorvan > file[i].lorvan ? 1 : 0);
    let have = 0;
    for (let i = 1; i < file.length; i++) have += outOfOrder(i);
    for (const i of rng.shuffle(file.map((_, k) => k))) {
      if (have === DISORDER) break;
      const j = i + 1;
      if (j >= file.length || !movable(i) || !movable(j) || file[i].item.letter !== file[j].item.letter) continue;
      const around = () => outOfOrder(i) + outOfOrder(j) + outOfOrder(j + 1);
      const before = around();
      [file[i], file[j]] = [file[j], file[i]];
      const gain = around() - before;
      if (gain > 0 && have + gain <= DISORDER) have += gain;
      else [file[i], file[j]] = [file[j], file[i]];
    }
    if (have !== DISORDER) throw new Error(`Lorvan neighbours out of order: ${have}`);
  }

  // The headword printed twice with one definition and the record whose
  // definition is lost hold a plain one of their own, shared with no synonym;
  // the definition in quotation marks has numbered senses.
  {
    const regular = (row) => row.item && !row.homonym && !row.twin && !row.item.compound && row.lexeme && !row.lexeme.shared;
    const plain = (row) => regular(row) && row.lexeme.kind !== 'numbered';
    const numberedRow = (row) => regular(row) && row.lexeme.kind === 'numbered';
    const wants = [[QUOTED - 1, numberedRow], [EXACT_TWIN[1] - 1, plain], ...EMPTY_ENGLISH.map((p) => p - 1).filter((i) => file[i].lexeme).map((i) => [i, plain])];
    for (const [q, fits] of wants) {
      if (fits(file[q])) continue;
      const j = file.findIndex((row, i) => i > q && fits(row) && !SOURCES.has(i + 1) && !placed.has(i + 1));
      [file[q].lexeme, file[j].lexeme] = [file[j].lexeme, file[q].lexeme];
    }
    file[EXACT_TWIN[0] - 1].lexeme = file[EXACT_TWIN[1] - 1].lexeme;
  }

  // Fix the forms: a lexeme's form is its record's headword without trailing blanks.
  for (const row of file) {
    if (!row.lexeme) continue;
    if (row.item && !row.homonym && !row.twin) {
      if (row.item.compound) { row.lexeme.text = row.item.text; row.lexeme.sylls = row.item.sylls; }
      else lex.setForm(row.lexeme, row.item.sylls, row.item.text);
    } else if (row.homonym) {
      row.lexeme.sylls = row.item.sylls;
      row.lexeme.text = row.item.text;
    } else if (row.strayForm) {
      lex.setForm(row.lexeme, row.strayForm);
    } else if (row.lexeme.lineFeedText) {
      row.lexeme.text = row.lexeme.lineFeedText;
    }
  }

  // English: equivalent, semicolon, definition, sometimes an example.
  const senseEnglish = (senseId, plain = false) => {
    const info = lex.info.get(senseId);
    const s = wn.synsets.get(info.synset);
    const lemma = info.lemma;
    const equivalent = (w) => (s.pos === 'n' ? article(w) : s.pos === 'v' ? `to ${w}` : w);
    let eq = equivalent(lemma);
    const synonym = s.words.map((w) => w.toLowerCase()).find((w) => w !== lemma && /^[a-z ]+$/.test(w));
    if (synonym && rng.chance(0.12) && !plain) eq += `, ${equivalent(synonym)}`;
    let text = `${eq}; ${clean(s.definition)}`;
    if (s.examples.length && rng.chance(0.3) && !plain) text += ` e.g. ${clean(s.examples[0])}`;
    return text;
  };
  const equivalentOf = (senseId) => {
    const info = lex.info.get(senseId);
    const pos = wn.synsets.get(info.synset).pos;
    return pos === 'n' ? article(info.lemma) : pos === 'v' ? `to ${info.lemma}` : info.lemma;
  };
  const englishOf = (lexeme) => {
    if (lexeme.shared) {
      const group = lexeme.shared;
      if (!group.english) {
        const s = wn.synsets.get(lex.info.get(lexeme.senses[0]).synset);
        group.english = `${group.lexemes.map((x) => equivalentOf(x.senses[0])).join(', ')}; ${clean(s.definition)}`;
        if (s.examples.length && rng.chance(0.27)) group.english += ` e.g. ${clean(s.examples[0])}`;
      }
      return group.english;
    }
    if (lexeme.senses.length === 1) return senseEnglish(lexeme.senses[0]);
    return lexeme.senses.map((s, i) => `${i + 1}.${rng.chance(0.01) ? '' : ' '}${senseEnglish(s, lexeme.plain)}`).join(' ');
  };
  // The printed definitions run to about 400 characters at most.
  const fit = (text) => {
    if (text.length <= 400) return text;
    const cut = text.slice(0, 400);
    return cut.slice(0, cut.lastIndexOf(' ')).replace(/[ ;,]+$/, '');
  };
  const records = file.map((row) => ({ lorvan: row.lorvan, english: row.lexeme ? fit(englishOf(row.lexeme)) : '' }));
  records[EXACT_TWIN[0] - 1].english = records[EXACT_TWIN[1] - 1].english;
  for (const p of EMPTY_ENGLISH) records[p - 1].english = '';
  const numbered = new Set(file.map((row, i) => (row.lexeme?.kind === 'numbered' ? i : -1)).filter((i) => i >= 0));
  const fixed = [...EMPTY_ENGLISH, ...EXACT_TWIN].map((p) => p - 1);
  settleDefinitions(records, { rng, fixed, numbered, quoted: QUOTED - 1 });

  return records;
}
