// English word senses and the Lorvan lexemes that translate them. A sense is
// a (lemma, synset) pair or a named sense of a function word; each sense maps
// to one lexeme, and each lexeme has one written form.
import { ALPHABET, KA, makeWord, makeSyllable, wordText } from './lorvan.mjs';

const GROUP_WEIGHTS = [
  545, 222, 74, 78, 2, 232, 183, 26, 1349, 300, 185, 219, 261, 265, 182, 171, 454, 64, 16, 693, 61, 319,
  137, 302, 2,
];

export class Lexicon {
  constructor(wn) {
    this.wn = wn;
    this.info = new Map(); // sense id -> { lemma, synset, pos, pseudo }
    this.lexemeOfSense = new Map();
    this.lexemes = [];
    this.forms = new Set();
  }

  #register(id, info) {
    if (!this.info.has(id)) {
      this.info.set(id, info);
      const lexeme = { id: this.lexemes.length, senses: [id], text: null, sylls: null, dotBelowFinal: false };
      this.lexemes.push(lexeme);
      this.lexemeOfSense.set(id, lexeme);
    }
    return id;
  }

  senses(lemma, synsetIds) {
    return synsetIds.map((sid) =>
      this.#register(`${lemma}|${sid}`, { lemma, synset: sid, pos: this.wn.synsets.get(sid).pos, pseudo: false }),
    );
  }

  pseudo(name) {
    return this.#register(`~${name}`, { lemma: name, synset: null, pos: name.split(':')[0], pseudo: true });
  }

  lexemeOf(senseId) {
    return this.lexemeOfSense.get(senseId);
  }

  // A lexeme that takes further senses of its word (a polysemous Lorvan word).
  absorb(lexeme, senseIds) {
    for (const id of senseIds) {
      const old = this.lexemeOfSense.get(id);
      if (old && old !== lexeme) old.senses = old.senses.filter((s) => s !== id);
      this.lexemeOfSense.set(id, lexeme);
      if (!lexeme.senses.includes(id)) lexeme.senses.push(id);
    }
  }

  setForm(lexeme, sylls, text = wordText(sylls)) {
    if (text !== text.normalize('NFC')) throw new Error(`form not in NFC: ${text}`);
    lexeme.sylls = sylls;
    lexeme.text = text;
    this.forms.add(text);
  }

  // A new form not used by any other lexeme.
  freshForm(rng, initial, options = {}) {
    for (let attempt = 0; ; attempt++) {
      const sylls = makeWord(rng, initial, { ...options, syllables: attempt > 20 ? 3 + (attempt % 3) : options.syllables });
      if (options.dotBelowFinal) {
        const last = sylls[sylls.length - 1];
        last.final = '\u1014';
        last.tone = '\u1037';
        if (['\u102d', '\u102e', '\u102f', '\u1030', '\u1031', '\u1032', '\u1036', '\u102b'].includes(last.vowel)) last.vowel = '';
      }
      const text = wordText(sylls);
      if (!this.forms.has(text) && text === text.normalize('NFC')) return sylls;
    }
  }

  wantDotBelowFinal(senseId) {
    const lexeme = this.lexemeOf(senseId);
    if (lexeme.text) {
      if (!lexeme.text.includes('\u1037\u103a')) throw new Error('form already fixed without a dot below final');
      return;
    }
    lexeme.dotBelowFinal = true;
  }

  liveLexemes() {
    return [...new Set(this.lexemeOfSense.values())].sort((a, b) => a.id - b.id);
  }

  assignRemainingForms(rng) {
    const initials = ALPHABET.map((c, i) => [c, GROUP_WEIGHTS[i]]);
    for (const lexeme of this.liveLexemes()) {
      if (lexeme.text) continue;
      const sylls = this.freshForm(rng, rng.weighted(initials), { dotBelowFinal: lexeme.dotBelowFinal });
      this.setForm(lexeme, sylls);
    }
  }

  formOf(senseId) {
    const lexeme = this.lexemeOf(senseId);
    if (!lexeme?.text) throw new Error(`no Lorvan form for ${senseId}`);
    return lexeme.text;
  }

  // Short qualifier words of one syllable ("for", "of", "by" in Lorvan).
  particles(rng) {
    const out = [];
    while (out.length < 12) {
      const s = wordText([makeSyllable(rng, rng.pick(ALPHABET.slice(0, 24)))]);
      if (!out.includes(s) && !this.forms.has(s) && s !== KA) out.push(s);
    }
    return out;
  }
}
