// Target figures of the dictionary format that the sample data reproduces
// exactly; the format test checks each of them on the shipped files.
import { isDeepStrictEqual } from 'node:util';

export const EXPECTED = {
  english: 20166,
  partA: 13825,
  partB: 6341,
  keys: 14745,
  keysA: 12675,
  keysB: 6335,
  keysBoth: 4265,
  sizes: { 1: 10184, 2: 3760, 3: 752, 4: 41, 5: 6, 6: 2 },
  sixes: ['light', 'still'],
  fives: ['miss', 'right', 'sound', 'trim', 'wax', 'well'],
  parenKeys: 17,
  firstKeys: ['(a name) to conjure with', '(affect) materially', '(all) but (me)'],
  lastKeys: ['zone', 'zoo', 'zoology', '\u103estain', '\u103estare'],
  light: 31,
  lightBlank: ['cast light on', 'in the light of'],
  honour: ['dishonour', 'honor / honour', '\u1037honour', 'time-honoured'],
  aRows: 7528,
  aPrefix: 951,
  lorvan: 6342,
  distinctLorvan: 6334,
  kaRows: 1863,
  blankRows: 3047,
  glossary: 6342,
};

export function expectFigures(figures) {
  const wrong = [];
  for (const [name, want] of Object.entries(EXPECTED)) {
    if (!isDeepStrictEqual(figures[name], want)) wrong.push(`${name}: ${JSON.stringify(figures[name])} (want ${JSON.stringify(want)})`);
  }
  if (wrong.length) console.error(`figures off:\n  ${wrong.join('\n  ')}`);
  return wrong;
}
