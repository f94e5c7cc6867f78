import { useLayoutEffect, useRef } from "preact/hooks";
import { placeRows } from "./rowElements.js";
import { createRowHeights } from "./rowHeights.js";
import { rowOffsets, rowsBetween } from "./rowWindow.js";

// Rows drawn beyond each edge of the list box, so that scrolling a step shows no blank.
const OVERSCAN = 500;

// Keeps in a list element only the rows in and near the part the box shows, with a spacer
// above and below them standing for every other row, so the scroll height is that of every
// row. Rows are made again as the box scrolls; screen readers learn each row's place and the
// list's size from aria-posinset and aria-setsize. Returns the ref for the list element, which
// must have no other children.
export function useVisibleRows(items, rowParts) {
  const listRef = useRef(null);
  const rowsRef = useRef(null);
  useLayoutEffect(() => {
    const rows = (rowsRef.current = new VisibleRows(listRef.current));
    return () => {
      rows.dispose();
      rowsRef.current = null;
    };
  }, []);
  useLayoutEffect(() => {
    rowsRef.current.show(items, rowParts);
  }, [items]);
  return listRef;
}

// `rowParts` gives each item's identity (keyOf), its shown text (textOf) and its row (makeRow).
export class VisibleRows {
  constructor(list) {
    this.list = list;
    this.items = [];
    this.parts = null;
    this.heights = null;
    this.offsets = new Float64Array(1);
    this.drawn = new Map();
    this.above = spacer(list.ownerDocument);
    this.below = spacer(list.ownerDocument);
    this.onScroll = () => this.draw();
    list.addEventListener("scroll", this.onScroll, { passive: true });
    const view = list.ownerDocument.defaultView;
    this.resizes = view.ResizeObserver ? new view.ResizeObserver(() => this.resized()) : null;
    this.resizes?.observe(list);
  }

  show(items, parts) {
    this.items = items;
    this.parts = parts;
    this.heights ??= this.measureContext();
    this.place();
  }

  // Row heights hold for one width of the list; another width (or a list laid out only now)
  // needs them again.
  resized() {
    if (this.items.length === 0 || (this.heights !== null && this.list.clientWidth === this.width)) return;
    this.heights = this.measureContext();
    this.place();
  }

  place() {
    if (this.heights === null) return;
    const { items, parts } = this;
    this.heights.learn(items, parts.textOf);
    this.layOutOffsets();
    this.draw();
  }

  layOutOffsets() {
    const { items, heights, parts } = this;
    this.offsets = rowOffsets(items.length, (i) => heights.heightOf(parts.textOf(items[i])));
  }

  // What a row's height depends on, read from one row laid out in the list: its room for text
  // and the font of its text. Null while the list is not laid out.
  measureContext() {
    const { list, items, parts } = this;
    const document = list.ownerDocument;
    if (items.length === 0 || list.clientWidth === 0) return null;
    const probe = parts.makeRow(document, items[0]);
    list.appendChild(probe);
    const style = getComputedStyle(probe);
    let inner = probe;
    while (inner.firstElementChild) inner = inner.firstElementChild;
    const width = probe.getBoundingClientRect().width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const font = getComputedStyle(inner).font;
    const listStyle = getComputedStyle(list);
    const maxHeight = parseFloat(listStyle.maxHeight);
    probe.remove();
    this.width = list.clientWidth;
    this.viewHeight = Number.isFinite(maxHeight)
      ? maxHeight - parseFloat(listStyle.borderTopWidth) - parseFloat(listStyle.borderBottomWidth)
      : document.defaultView.innerHeight;
    const context = measuringContext(document);
    context.font = font;
    return createRowHeights({
      width,
      measureText: (text) => context.measureText(text).width,
      layOut: (rowItems) => this.layOut(rowItems),
    });
  }

  layOut(rowItems) {
    const { list, parts } = this;
    const document = list.ownerDocument;
    const batch = document.createDocumentFragment();
    const made = rowItems.map((item) => batch.appendChild(parts.makeRow(document, item)));
    list.appendChild(batch);
    const heights = made.map((row) => row.getBoundingClientRect().height);
    for (const row of made) row.remove();
    return heights;
  }

  draw() {
    for (let round = 0; round < 3; round++) {
      if (this.drawVisible()) return;
    }
  }

  // Draws the rows the box shows; gives back false when a drawn row's height was not the one
  // known for it (its place and the rows below it have then been set right, to draw again).
  drawVisible() {
    const { list, items, offsets, parts } = this;
    const count = items.length;
    const total = offsets[count];
    const shown = Math.min(total, this.viewHeight ?? 0);
    // The page will keep the scroll position within the new height.
    const top = Math.min(list.scrollTop, Math.max(0, total - shown));
    const { first, last } = rowsBetween(offsets, top - OVERSCAN, top + shown + OVERSCAN);
    const document = list.ownerDocument;
    const drawn = new Map();
    const rows = new Array(last - first);
    for (let i = first; i < last; i++) {
      const item = items[i];
      const key = parts.keyOf(item, i);
      let row = this.drawn.get(key);
      if (row === undefined) row = parts.makeRow(document, item);
      drawn.set(key, row);
      row.setAttribute("aria-posinset", String(i + 1));
      row.setAttribute("aria-setsize", String(count));
      rows[i - first] = row;
    }
    this.drawn = drawn;
    this.above.style.height = offsets[first] + "px";
    this.below.style.height = total - offsets[last] + "px";
    placeRows(list, [this.above, ...rows, this.below]);
    if (this.heights === null) return true;
    let right = true;
    for (let i = first; i < last; i++) {
      const height = rows[i - first].getBoundingClientRect().height;
      if (height !== offsets[i + 1] - offsets[i]) {
        this.heights.correct(parts.textOf(items[i]), height);
        right = false;
      }
    }
    if (!right) this.keepPlaceWhile(() => this.layOutOffsets());
    return right;
  }

  // Changes the offsets without moving what the box shows.
  keepPlaceWhile(change) {
    const { list } = this;
    const before = this.offsets;
    const top = list.scrollTop;
    const { first } = rowsBetween(before, top, top + 1);
    change();
    if (first < this.items.length) list.scrollTop = this.offsets[first] + (top - before[first]);
  }

  dispose() {
    this.above.remove();
    this.below.remove();
    this.list.removeEventListener("scroll", this.onScroll);
    this.resizes?.disconnect();
    this.drawn.clear();
    this.items = [];
    this.parts = null;
    this.heights = null;
  }
}

// One canvas of the page measures the texts of every list that is shown, so that switching
// views makes no canvas each time.
let measuring = null;
function measuringContext(document) {
  if (measuring === null || measuring.canvas.ownerDocument !== document) {
    measuring = document.createElement("canvas").getContext("2d");
  }
  return measuring;
}

// Stands for rows that are not drawn; not a row, so assistive technology skips it.
function spacer(document) {
  const element = document.createElement("div");
  element.setAttribute("aria-hidden", "true");
  return element;
}
