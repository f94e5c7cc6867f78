// Collating keys while they come in batches: each batch is sorted when it arrives and merged
// with the runs before it as a binary counter carries, so that when the last batch is in only
// a few runs are left to merge. The order is that of one stable sort of all the keys in the
// order they came.
export function keyCollation(compare) {
  // Sorted runs in arrival order, each at least as long as the next.
  const runs = [];
  return {
    add(keys) {
      if (keys.length === 0) return;
      let run = keys.slice().sort(compare);
      while (runs.length > 0 && runs[runs.length - 1].length <= run.length) run = mergeRuns(runs.pop(), run, compare);
      runs.push(run);
    },
    finish() {
      let run = runs.pop() ?? [];
      while (runs.length > 0) run = mergeRuns(runs.pop(), run, compare);
      return run;
    },
  };
}

// `earlier` came first: of two keys that collate equal, its key stays in front.
function mergeRuns(earlier, later, compare) {
  const merged = new Array(earlier.length + later.length);
  let i = 0;
  let j = 0;
  let k = 0;
  while (i < earlier.length && j < later.length) {
    merged[k++] = compare(later[j], earlier[i]) < 0 ? later[j++] : earlier[i++];
  }
  while (i < earlier.length) merged[k++] = earlier[i++];
  while (j < later.length) merged[k++] = later[j++];
  return merged;
}
