import { rowPosition } from "./rowPosition.js";
import { useVisibleRows } from "./visibleRows.js";

// The list box of both views: only the rows in and near its visible part are drawn
// (visibleRows.js), each made as text only, and one click listener on the list hands the
// clicked row's item to onSelect. `keyOf` names a row, `textOf` gives the text it shows.
export function RowList({ items, keyOf, textOf, makeRow, onSelect }) {
  const { listRef, drawnItem } = useVisibleRows(items, { keyOf, textOf, makeRow });
  // The rows drawn may still be those of the items before the last change.
  const onClick = (event) => {
    const position = rowPosition(event);
    if (position >= 0) onSelect(drawnItem(position));
  };
  return (
    <ul
      ref={listRef}
      class="bg-white border border-gray-300 rounded shadow-md max-h-[500px] overflow-y-auto"
      onClick={onClick}
    />
  );
}
