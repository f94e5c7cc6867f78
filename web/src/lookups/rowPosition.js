// The position among its list's rows of the row that a click on the list hit,
// or -1 when the click hit no row.
export function rowPosition(event) {
  const list = event.currentTarget;
  const row = event.target.closest ? event.target.closest("li") : null;
  if (row === null || row.parentNode !== list) return -1;
  return Array.prototype.indexOf.call(list.children, row);
}
