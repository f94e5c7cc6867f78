// The baseline: filter the keys in index order and sort the matches with a bare
// localeCompare on every drawing.
export function collateHeadwords(index) {
  return { keys: Array.from(index.keys()) };
}

export function rankHeadwords(order, query) {
  const q = query.toLowerCase();
  return order.keys
    .filter((key) => key.includes(q))
    .sort((a, b) => {
      if (a === q) return -1;
      if (b === q) return 1;
      const aStarts = a.startsWith(q);
      const bStarts = b.startsWith(q);
      if (aStarts && !bStarts) return -1;
      if (bStarts && !aStarts) return 1;
      return a.localeCompare(b);
    });
}
