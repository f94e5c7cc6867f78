// What the list's geometry needs measured in the page, read from a list element: the rows' font
// and padding from one row laid out in it, and rows laid out there for their heights and their
// least widths.

// `makeRow(document, item)` makes an item's row; `sample` is an item to read the rows' style from.
// Gives the height of the box's visible part, the row's padding, `measureText(text)` (a text's
// drawn width in the rows' font), `layOut(items)` (the rows' heights in the list as it stands)
// and `narrowestWidths(items)` (each row's least width).
export function listMeasures(list, sample, makeRow) {
  const document = list.ownerDocument;
  const probe = makeRow(document, sample);
  list.appendChild(probe);
  const style = getComputedStyle(probe);
  let inner = probe;
  while (inner.firstElementChild) inner = inner.firstElementChild;
  const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  const font = getComputedStyle(inner).font;
  const listStyle = getComputedStyle(list);
  const maxHeight = parseFloat(listStyle.maxHeight);
  probe.remove();
  const viewHeight = Number.isFinite(maxHeight)
    ? maxHeight - parseFloat(listStyle.borderTopWidth) - parseFloat(listStyle.borderBottomWidth)
    : document.defaultView.innerHeight;
  const context = measuringContext(document);
  return {
    viewHeight,
    padding,
    measureText(text) {
      if (measuringFont !== font) context.font = measuringFont = font;
      return context.measureText(text).width;
    },
    layOut(items) {
      const batch = document.createDocumentFragment();
      const made = items.map((item) => batch.appendChild(makeRow(document, item)));
      list.appendChild(batch);
      const heights = made.map((row) => row.getBoundingClientRect().height);
      for (const row of made) row.remove();
      return heights;
    },
    // Laid out in a column box of no width beside the list's rows (so with their font); the box
    // is taken out again at once.
    narrowestWidths(items) {
      const box = document.createElement("div");
      box.style.cssText = "position:absolute;visibility:hidden;width:0;display:flex;flex-direction:column;align-items:flex-start";
      const rows = items.map((item) => box.appendChild(makeRow(document, item)));
      list.appendChild(box);
      const widths = rows.map((row) => row.getBoundingClientRect().width);
      box.remove();
      return widths;
    },
  };
}

// One canvas of the page measures the texts of every list that is shown, so that switching
// views makes no canvas each time.
let measuring = null;
let measuringFont = null;
function measuringContext(document) {
  if (measuring === null || measuring.canvas.ownerDocument !== document) {
    measuring = document.createElement("canvas").getContext("2d");
    measuringFont = null;
  }
  return measuring;
}
