// Ranking of HeadwordIndex keys against a query: the key equal to the query,
// then the keys that begin with it, then those that merely contain it, each
// tier in the default locale's collation order.
//
// The keys are collated once per index; a query then only partitions that
// order. Because the collated order comes from a stable sort of index order,
// keys that collate equal keep their index order, exactly as a stable sort of
// the filtered keys with localeCompare would leave them.

// Characters that may join the collated keys into one searchable text; one
// that no key contains keeps a match from running across two keys.
const SEPARATORS = ["\u0000", "\uffff"];

export function collateHeadwords(index, separators = SEPARATORS) {
  // No locale and no options: the same comparison as localeCompare() bare.
  const collator = new Intl.Collator();
  const keys = Array.from(index.keys()).sort(collator.compare);
  const separator = separators.find((candidate) => keys.every((key) => !key.includes(candidate)));
  if (separator === undefined) return { keys, separator: null, text: null, starts: null };
  const starts = new Int32Array(keys.length + 1);
  let offset = 0;
  for (let i = 0; i < keys.length; i++) {
    starts[i] = offset;
    offset += keys[i].length + 1;
  }
  starts[keys.length] = offset;
  return { keys, separator, text: keys.join(separator) + separator, starts };
}

export function rankHeadwords(order, query) {
  const q = query.toLowerCase();
  if (order.text === null) return rankByScan(order.keys, q);
  if (q === "") return order.keys.slice();
  if (q.includes(order.separator)) return [];
  const { keys, text, starts } = order;
  const exact = [];
  const prefix = [];
  const rest = [];
  let from = 0;
  let k = 0;
  for (;;) {
    const hit = text.indexOf(q, from);
    if (hit < 0) break;
    k = keyHolding(starts, hit, k);
    const key = keys[k];
    // Searching on from the start of each key finds its first occurrence.
    const at = hit - starts[k];
    if (at > 0) rest.push(key);
    else if (key.length === q.length) exact.push(key);
    else prefix.push(key);
    from = starts[k + 1];
  }
  return exact.concat(prefix, rest);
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

// The last key, at or after `low`, whose text starts at or before `offset`.
function keyHolding(starts, offset, low) {
  let high = starts.length - 2;
  while (low < high) {
    const middle = (low + high + 1) >>> 1;
    if (starts[middle] <= offset) low = middle;
    else high = middle - 1;
  }
  return low;
}
