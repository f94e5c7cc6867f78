// Wraps a ranking so that each call's time lands in the page's current bench record.
export function timedRanking({ collateHeadwords, rankHeadwords }) {
  const note = (kind, start) => globalThis.__lookupsBench?.[kind].push(performance.now() - start);
  return {
    collateHeadwords(index) {
      const start = performance.now();
      const order = collateHeadwords(index);
      note("collate", start);
      return order;
    },
    rankHeadwords(order, query) {
      const start = performance.now();
      const ranked = rankHeadwords(order, query);
      note("rank", start);
      return ranked;
    },
  };
}
