// Makes the list's children exactly `rows`, in order. Rows that stay are left
// where they are, so the page lays out again only what came, went or moved.
export function placeRows(list, rows) {
  const wanted = new Set(rows);
  for (let child = list.firstChild; child !== null; ) {
    const following = child.nextSibling;
    if (!wanted.has(child)) list.removeChild(child);
    child = following;
  }
  let cursor = list.firstChild;
  for (const row of rows) {
    if (row === cursor) cursor = cursor.nextSibling;
    else list.insertBefore(row, cursor);
  }
}

// A text-only element with its class list.
export function textElement(document, tag, className, text) {
  const element = document.createElement(tag);
  element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}
