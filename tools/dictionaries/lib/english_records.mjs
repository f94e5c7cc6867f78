// How the English view reads the English file (its keys and their records)
// and how glossary members become part B: the generator writes by these rules
// and the format test reads the shipped files by them.

export const englishKey = (word) => word.trim().toLowerCase();

// Records under their key, in file order; a blank word has no key.
export function headwordIndex(records) {
  const index = new Map();
  for (const r of records) {
    const key = englishKey(r.word);
    if (!key) continue;
    if (!index.has(key)) index.set(key, []);
    index.get(key).push(r);
  }
  return index;
}

// First parenthesised text is the tag, the rest after it (leading blanks
// dropped, NFC) the meaning; a member without a tag gives no record.
export function convertGlossary(glossary) {
  const out = [];
  for (const [key, value] of Object.entries(glossary)) {
    const m = /\([^)]*\)/.exec(value);
    if (!m) continue;
    out.push({
      word: `${key} `,
      verb: m[0],
      meaning: value.slice(m.index + m[0].length).replace(/^ +/, '').normalize('NFC'),
      const: ' ',
      source: '',
    });
  }
  return out;
}
