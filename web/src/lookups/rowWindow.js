// Where the rows of a list stand when every row is drawn, and which of them a stretch of the
// list's height shows.

// offsets[i] is the top of row i and offsets[n] the height of all n rows, where row i is
// heights[numbers[i]] tall (rows of one text share its number).
export function rowOffsets(numbers, heights) {
  const offsets = new Float64Array(numbers.length + 1);
  for (let i = 0; i < numbers.length; i++) offsets[i + 1] = offsets[i] + heights[numbers[i]];
  return offsets;
}

// The rows [first, last) that overlap the stretch from `top` to `bottom`.
export function rowsBetween(offsets, top, bottom) {
  const count = offsets.length - 1;
  // First row whose bottom lies below `top`.
  let low = 0;
  let high = count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle + 1] > top) high = middle;
    else low = middle + 1;
  }
  const first = low;
  // First row, from there on, whose top lies at or below `bottom`.
  high = count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle] >= bottom) high = middle;
    else low = middle + 1;
  }
  return { first, last: Math.max(first, low) };
}
