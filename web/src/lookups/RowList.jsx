import { rowPosition } from "./rowPosition.js";
import { useKeyedRows } from "./keyedRows.js";

// The list box of both views: rows kept per key and made as text only (keyedRows.js),
// and one click listener on the list that hands the clicked row's item to onSelect.
export function RowList({ items, keyOf, makeRow, onSelect }) {
  const listRef = useKeyedRows(items, keyOf, makeRow);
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
