import { useLayoutEffect, useRef } from "preact/hooks";

// Keeps a list element's rows in step with `items`, one row element a key.
// A row, once made, is kept for as long as the list is shown and reused
// whenever its key comes back, so a keystroke only removes, moves and inserts
// rows, making the ones never shown before; a row's content is set once, as text.
// Returns the ref for the list element, which must have no other children.
export function useKeyedRows(items, keyOf, makeRow) {
  const listRef = useRef(null);
  const rowsRef = useRef(null);
  useLayoutEffect(() => {
    const list = listRef.current;
    const rows = (rowsRef.current ??= new Map());
    const next = new Array(items.length);
    for (let position = 0; position < items.length; position++) {
      const item = items[position];
      const key = keyOf(item, position);
      let row = rows.get(key);
      if (row === undefined) {
        row = makeRow(list.ownerDocument, item);
        rows.set(key, row);
      }
      next[position] = row;
    }
    placeRows(list, next);
  }, [items]);
  return listRef;
}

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
