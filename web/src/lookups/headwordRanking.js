// Ranking of HeadwordIndex keys against a query: the key equal to the query,
// then the keys that begin with it, then those that merely contain it, each
// tier in the default locale's collation order.
//
// The keys are collated once per index; a query then only partitions that
// order. Because the collated order comes from a stable sort of index order,
// keys that collate equal keep their index order, exactly as a stable sort of
// the filtered keys with localeCompare would leave them.

import { keyCollation } from "./keyCollation.js";
import { rankedCollation } from "./rankedCollation.js";

// Characters that may join the collated keys into one searchable text; one
// that no key contains keeps a match from running across two keys.
const SEPARATORS = ["\u0000", "\uffff"];

// No locale and no options: the same comparison as localeCompare() bare.
const newCollation = () => rankedCollation(new Intl.Collator());

// Collates an index's keys while it is built: `add(keys)` takes the keys each batch of records
// added, `finish()` gives them all in the order collateHeadwords() puts them in.
export function headwordCollation() {
  const { entryOf, compare } = newCollation();
  const runs = keyCollation(compare);
  return {
    add: (keys) => runs.add(keys.map(entryOf)),
    finish: () => runs.finish().map((entry) => entry.key),
  };
}

// `collatedKeys`, when given, are the index's keys in collation order already; `separators`
// stand in for the characters that may join the keys.
export function collateHeadwords(index, { separators = SEPARATORS, collatedKeys = null } = {}) {
  // The empty query's ranking is this very list: no reader may change it. It is not frozen,
  // since the engine then keeps the list in a slower form (freezing alone costs ~17 ms here).
  const keys = collatedKeys ?? collateKeys(Array.from(index.keys()));
  return new HeadwordOrder(keys, separators);
}

function collateKeys(keys) {
  const { entryOf, compare } = newCollation();
  return keys.map(entryOf).sort(compare).map((entry) => entry.key);
}

// The collated keys, and the one text they are searched in, made when the first query comes
// rather than before the list is first shown.
class HeadwordOrder {
  constructor(keys, separators) {
    this.keys = keys;
    this.separators = separators;
    this.joined = null;
  }

  get separator() {
    return this.searchable().separator;
  }

  searchable() {
    this.joined ??= joinKeys(this.keys, this.separators);
    return this.joined;
  }
}

function joinKeys(keys, separators) {
  const separator = separators.find((candidate) => keys.every((key) => !key.includes(candidate)));
  if (separator === undefined) return { separator: null, text: null };
  const text = keys.join(separator) + separator;
  // For each position of the text, the key it belongs to, and where each key starts.
  const owner = new Int32Array(text.length);
  const starts = new Int32Array(keys.length + 1);
  for (let k = 0, offset = 0; k < keys.length; k++) {
    starts[k] = offset;
    offset += keys[k].length + 1;
    owner.fill(k, starts[k], offset);
  }
  starts[keys.length] = text.length;
  return { separator, text, owner, starts, found: new Int32Array(keys.length) };
}

export function rankHeadwords(order, query) {
  const q = query.toLowerCase();
  // Every key begins with the empty text, so its ranking is the collated order.
  if (q === "") return order.keys;
  const { keys } = order;
  const { separator, text, owner, starts, found } = order.searchable();
  if (text === null) return rankByScan(keys, q);
  if (q.includes(separator)) return [];
  // Keys beginning with q fill `found` from the front, the other matches from
  // the back, so both keep collation order without growing any list.
  let exact = -1;
  let front = 0;
  let back = found.length;
  let from = 0;
  for (;;) {
    const hit = text.indexOf(q, from);
    if (hit < 0) break;
    const k = owner[hit];
    // Searching on from the start of each key finds its first occurrence.
    if (hit > starts[k]) found[--back] = k;
    else if (keys[k].length === q.length) exact = k;
    else found[front++] = k;
    from = starts[k + 1];
  }
  const ranked = new Array(front + (found.length - back) + (exact < 0 ? 0 : 1));
  let r = 0;
  if (exact >= 0) ranked[r++] = keys[exact];
  for (let i = 0; i < front; i++) ranked[r++] = keys[found[i]];
  for (let i = found.length - 1; i >= back; i--) ranked[r++] = keys[found[i]];
  return ranked;
}

function rankByScan(keys, q) {
  const exact = [];
  const prefix = [];
  const rest = [];
  for (const key of keys) {
    const at = key.indexOf(q);
    if (at < 0) continue;
    if (at > 0) rest.push(key);
    else if (key.length === q.length) exact.push(key);
    else prefix.push(key);
  }
  return exact.concat(prefix, rest);
}
