// A collator's order of keys, worked out faster for keys of printable ASCII (nearly every key of
// an English list). Under an English collator with its default options, such a character has a
// rank of its own when the collator puts it apart from its neighbours by itself, whatever
// follows (not only by accent or case), and never ignores it; English joins no two of them into
// one letter, as Czech does "ch", so two keys made of ranked characters alone compare as their
// ranks in turn, the shorter first where one begins the other, which is the collator's own
// answer. Any other key, and every key under another collator, is compared by the collator.

// Printable ASCII but the capitals, which lower-cased keys never hold.
const CANDIDATES = [];
for (let code = 0x20; code < 0x7f; code++) if (code < 0x41 || code > 0x5a) CANDIDATES.push(String.fromCharCode(code));

// `entryOf(key)` gives what `compare` sorts: { key, ranked }, ranked when each of the key's
// characters has a rank.
export function rankedCollation(collator) {
  const shown = !ranksHold(collator) ? [] : CANDIDATES.filter((character) => collator.compare(character, "") !== 0).sort(collator.compare);
  const lowest = shown[0];
  const highest = shown[shown.length - 1];
  const apart = (before, after) => collator.compare(before + highest, after + lowest) < 0;
  const ranks = new Int32Array(128).fill(-1);
  shown.forEach((character, i) => {
    if ((i === 0 || apart(shown[i - 1], character)) && (i === shown.length - 1 || apart(character, shown[i + 1]))) {
      ranks[character.charCodeAt(0)] = i + 1;
    }
  });
  const entryOf = (key) => {
    for (let i = 0; i < key.length; i++) {
      const code = key.charCodeAt(i);
      if (code >= 128 || ranks[code] < 0) return { key, ranked: false };
    }
    return { key, ranked: true };
  };
  const compare = (a, b) => {
    if (!a.ranked || !b.ranked) return collator.compare(a.key, b.key);
    const x = a.key;
    const y = b.key;
    const length = Math.min(x.length, y.length);
    for (let i = 0; i < length; i++) {
      const difference = ranks[x.charCodeAt(i)] - ranks[y.charCodeAt(i)];
      if (difference !== 0) return difference;
    }
    return x.length - y.length;
  };
  return { entryOf, compare };
}

function ranksHold(collator) {
  const { locale, usage, collation, numeric, caseFirst, ignorePunctuation } = collator.resolvedOptions();
  return /^en(-|$)/.test(locale) && usage === "sort" && collation === "default" && !numeric && (caseFirst ?? "false") === "false" && !ignorePunctuation;
}
