// The list box as it was drawn before only the visible rows were: every match a row, each row
// a list item, kept per key. The benchmark's baseline; its rows are those of the shipped list.
import { useLayoutEffect, useRef } from "preact/hooks";
import { rowMaker } from "../../../web/src/lookups/RowList.jsx";
import { placeRows } from "../../../web/src/lookups/rowElements.js";

export function RowList({ items, keyOf, textOf, classes, onSelect }) {
  const listRef = useKeyedRows(items, keyOf, rowMaker(classes, textOf));
  const onClick = (event) => {
    const position = rowPosition(event);
    if (position >= 0) onSelect(items[position]);
  };
  return (
    <ul
      ref={listRef}
      class="bg-white border border-gray-300 rounded shadow-md max-h-[500px] overflow-y-auto"
      onClick={onClick}
    />
  );
}

function useKeyedRows(items, keyOf, makeRow) {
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
        // The rows were list items then; the sheet now makes them block boxes.
        row.style.display = "list-item";
        rows.set(key, row);
      }
      next[position] = row;
    }
    placeRows(list, next);
  }, [items]);
  return listRef;
}

function rowPosition(event) {
  const list = event.currentTarget;
  const row = event.target.closest ? event.target.closest("li") : null;
  if (row === null || row.parentNode !== list) return -1;
  return Array.prototype.indexOf.call(list.children, row);
}
