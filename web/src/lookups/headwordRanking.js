// Ranking of HeadwordIndex keys against a query: the key equal to the query,
// then the keys that begin with it, then those that merely contain it, each
// tier in the default locale's collation order.
//
// The keys are collated once per index; a query then only partitions that
// order. Because the collated order comes from a stable sort of index order,
// keys that collate equal keep their index order, exactly as a stable sort of
// the filtered keys with localeCompare would leave them.

export function collateHeadwords(index) {
  // No locale and no options: the same comparison as localeCompare() bare.
  const collator = new Intl.Collator();
  return Array.from(index.keys()).sort(collator.compare);
}

export function rankHeadwords(collatedKeys, query) {
  const q = query.toLowerCase();
  const exact = [];
  const prefix = [];
  const rest = [];
  for (const key of collatedKeys) {
    const at = key.indexOf(q);
    if (at < 0) continue;
    if (at > 0) rest.push(key);
    else if (key.length === q.length) exact.push(key);
    else prefix.push(key);
  }
  return exact.concat(prefix, rest);
}
