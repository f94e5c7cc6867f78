// The position among all of its list's rows (drawn or not) of the row that a click on the
// list hit, or -1 when the click hit no row.
export function rowPosition(event) {
  const list = event.currentTarget;
  const row = event.target.closest ? event.target.closest("li") : null;
  if (row === null || row.parentNode !== list) return -1;
  const place = Number(row.getAttribute("aria-posinset"));
  return Number.isInteger(place) && place > 0 ? place - 1 : -1;
}
