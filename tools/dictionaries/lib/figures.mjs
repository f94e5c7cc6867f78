// Measures the figures that the lookup views and the dictionary format rely on
// in the three files, so the generator can refuse to write data that misses one.
import { englishKey, headwordIndex } from './english_records.mjs';

export function sizeDistribution(index) {
  const sizes = {};
  for (const list of index.values()) sizes[list.length] = (sizes[list.length] ?? 0) + 1;
  return sizes;
}

export function measure({ english, lorvan, glossary }) {
  const collator = new Intl.Collator('en');
  const partA = english.filter((r) => r.source !== '');
  const partB = english.filter((r) => r.source === '');
  const index = headwordIndex(english);
  const keysA = new Set(partA.map((r) => englishKey(r.word)));
  const keysB = new Set(partB.map((r) => englishKey(r.word)));
  const keys = [...index.keys()];
  const ranked = (q) => keys.filter((k) => k.includes(q));
  const sorted = keys.slice().sort(collator.compare);
  const distinctLorvan = new Set(lorvan.map((r) => r.lorvan));
  return {
    english: english.length,
    partA: partA.length,
    partB: partB.length,
    keys: index.size,
    keysA: keysA.size,
    keysB: keysB.size,
    keysBoth: [...keysA].filter((k) => keysB.has(k)).length,
    sizes: sizeDistribution(index),
    sixes: keys.filter((k) => index.get(k).length === 6).sort(),
    fives: keys.filter((k) => index.get(k).length === 5).sort(),
    parenKeys: keys.filter((k) => k.startsWith('(')).length,
    firstKeys: sorted.slice(0, 3),
    lastKeys: sorted.slice(-5),
    light: ranked('light').length,
    lightBlank: ranked('light ').sort(collator.compare),
    honour: ranked('honour').sort(collator.compare),
    aRows: ranked('a').length,
    aPrefix: keys.filter((k) => k.startsWith('a') && k !== 'a').length,
    lorvan: lorvan.length,
    distinctLorvan: distinctLorvan.size,
    kaRows: lorvan.filter((r) => r.lorvan.toLowerCase().includes('\u1000')).length,
    blankRows: lorvan.filter((r) => r.lorvan.includes(' ')).length,
    glossary: Object.keys(glossary).length,
  };
}
