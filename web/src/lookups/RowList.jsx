import { textElement } from "./rowElements.js";
import { useVisibleRows } from "./visibleRows.js";

// The list box of both views: only the rows in and near its visible part are drawn
// (visibleRows.js), and one click listener on the list hands the clicked row's item to
// onSelect. `keyOf` names a row, `textOf` gives the text it shows, `classes` its look.
//
// A row is its text and nothing more: an `li` of `classes.row` holding the text, or, with
// `classes.line` and `classes.text`, holding a `div` of the one with a `span` of the other that
// holds it. The list works out every row's size from one row's padding and its text element's
// font (the innermost element), so nothing else in a row may take room.
export function RowList({ items, keyOf, textOf, classes, onSelect }) {
  const makeRow = rowMaker(classes, textOf);
  const { listRef, itemAt } = useVisibleRows(items, { keyOf, textOf, makeRow });
  // The rows drawn may still be those of the items before the last change.
  const onClick = (event) => {
    const item = itemAt(event);
    if (item !== undefined) onSelect(item);
  };
  return (
    <ul
      ref={listRef}
      class="bg-white border border-gray-300 rounded shadow-md max-h-[500px] overflow-y-auto"
      onClick={onClick}
    />
  );
}

// `makeRow(document, item)` for rows of those classes.
export function rowMaker(classes, textOf) {
  return (document, item) => {
    const text = textOf(item);
    if (classes.line === undefined) return textElement(document, "li", classes.row, text);
    const row = textElement(document, "li", classes.row);
    const line = row.appendChild(textElement(document, "div", classes.line));
    line.appendChild(textElement(document, "span", classes.text, text));
    return row;
  };
}
