import { useLayoutEffect, useRef } from "preact/hooks";
import { createListGeometry } from "./listGeometry.js";
import { listMeasures } from "./listMeasures.js";
import { placeRows } from "./rowElements.js";
import { rowsBetween } from "./rowWindow.js";

// Rows drawn beyond each edge of the list box, so that scrolling a step shows no blank.
const OVERSCAN = 500;
// Rounds of drawing that may find a row's height other than known, before the list stands.
const DRAWING_ROUNDS = 3;

// Keeps in a list element only the rows in and near the part the box shows, with spacers
// standing for every other row, so the scroll height and the list's width are those of every
// row (listGeometry.js works them out). Rows are made again as the box scrolls; screen readers
// learn each row's place and the list's size from aria-posinset and aria-setsize. Gives the ref
// for the list element, which must have no other children, and `itemAt(event)`, the item of the
// drawn row an event on the list hit (undefined for none).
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
  const itemAt = (event) => rowsRef.current?.itemAt(event);
  return { listRef, itemAt };
}

// `rowParts` gives each item's identity (keyOf), its shown text (textOf) and its row (makeRow).
export class VisibleRows {
  constructor(list) {
    this.list = list;
    this.view = list.ownerDocument.defaultView;
    this.items = [];
    this.parts = null;
    // The items to show at the next frame: of a burst of changes, the last is drawn.
    this.waiting = null;
    this.frame = 0;
    // Made from the first row shown, whose style it measures with.
    this.geometry = null;
    // The list's width that the offsets hold for (-1: none yet), the least width it was given
    // and where its rows stand.
    this.width = -1;
    this.leastWidth = 0;
    this.offsets = new Float64Array(1);
    this.drawn = new Map();
    // The row last pressed on stays drawn wherever the box scrolls: the page scrolls by keyboard
    // the box around the node pressed, which must stay in the list.
    this.pressed = null;
    this.above = spacer(list.ownerDocument);
    this.between = spacer(list.ownerDocument);
    this.below = spacer(list.ownerDocument);
    this.onScroll = () => this.draw();
    this.onPress = (event) => this.press(event);
    list.addEventListener("scroll", this.onScroll, { passive: true });
    list.addEventListener("mousedown", this.onPress, { passive: true });
    this.resizes = this.view.ResizeObserver ? new this.view.ResizeObserver(() => this.resized()) : null;
    this.resizes?.observe(list);
  }

  // A change is drawn at once, unless one was drawn since the last frame: then the next frame
  // draws the last of those that came meanwhile.
  show(items, parts) {
    this.waiting = { items, parts };
    if (this.frame !== 0) return;
    this.showWaiting();
    this.frame = this.view.requestAnimationFrame(() => {
      this.frame = 0;
      this.showWaiting();
    });
  }

  showWaiting() {
    if (this.waiting === null) return;
    const { items, parts } = this.waiting;
    this.waiting = null;
    this.items = items;
    this.parts = parts;
    this.findPressed();
    this.place();
  }

  // Row heights and the list's width hold for one width of the list's box; another width (or a
  // list laid out only now) needs them again. Without items there is nothing to work out yet.
  resized() {
    if (this.waiting !== null || (this.width >= 0 && this.contentWidth() === this.width)) return;
    this.width = -1;
    this.geometry?.boxChanged();
    if (this.items.length > 0) this.place();
  }

  place() {
    const { list, items } = this;
    if (this.above.parentNode !== list) list.insertBefore(this.above, list.firstChild);
    if (this.below.parentNode !== list) list.appendChild(this.below);
    if (items.length === 0 || list.clientWidth === 0) {
      // Nothing to draw, or no box to draw it in yet (a resize will tell).
      if (items.length > 0) this.width = -1;
      this.setLeastWidth(0);
      this.offsets = new Float64Array(1);
      this.drawn.clear();
      this.pressed = null;
      placeRows(list, [this.above, this.below]);
      this.above.style.height = this.below.style.height = "0px";
      return;
    }
    this.geometry ??= this.measuring();
    const width = this.contentWidth();
    const known = width === this.width ? this.geometry.known(items, width) : undefined;
    if (known !== undefined) {
      this.setLeastWidth(known.leastWidth);
      this.offsets = known.offsets;
    } else {
      this.fitWidth();
      this.width = this.contentWidth();
      this.offsets = this.geometry.place(items, this.width, this.leastWidth);
    }
    this.draw();
  }

  // Gives the list the width it has with every row drawn: the top spacer takes the least width
  // that the widest row needs, if any.
  fitWidth() {
    this.setLeastWidth(0);
    // The drawn rows are taken out, and the bottom spacer keeps the scroll position meanwhile.
    // The pressed row stays: as a row of these items, it is among those measured when it might
    // be what widens the list.
    for (const row of this.drawn.values()) if (row !== this.pressed?.row) row.remove();
    this.below.style.height = this.offsets[this.offsets.length - 1] + this.viewHeight + "px";
    this.setLeastWidth(this.geometry.leastWidth(this.items, this.contentWidth()));
  }

  setLeastWidth(width) {
    this.leastWidth = width;
    this.above.style.minWidth = width > 0 ? width + "px" : "";
  }

  // The width of the list's content box, which its rows fill (the bottom spacer is never given
  // a least width, so it has no more).
  contentWidth() {
    return this.below.isConnected ? this.below.getBoundingClientRect().width : -1;
  }

  // The list's geometry, measuring in the page as its first row is laid out.
  measuring() {
    const measures = listMeasures(this.list, this.items[0], (document, item) => this.parts.makeRow(document, item));
    this.viewHeight = measures.viewHeight;
    return createListGeometry({ textOf: (item) => this.parts.textOf(item), ...measures });
  }

  // The drawn row an event on the list hit, with its place among all rows; null for none.
  rowAt(event) {
    const row = event.target.closest ? event.target.closest("li") : null;
    if (row === null || row.parentNode !== this.list) return null;
    const index = Number(row.getAttribute("aria-posinset")) - 1;
    return Number.isInteger(index) && index >= 0 && index < this.items.length ? { index, row } : null;
  }

  itemAt(event) {
    const hit = this.rowAt(event);
    return hit === null ? undefined : this.items[hit.index];
  }

  // Remembers the row a press on the list hit, to keep it drawn.
  press(event) {
    const hit = this.rowAt(event);
    if (hit !== null) this.pressed = { key: this.parts.keyOf(this.items[hit.index], hit.index), ...hit };
  }

  // The pressed row stays while its item is still listed, as a list drawn whole keeps it.
  findPressed() {
    const { pressed, items, parts } = this;
    if (pressed === null) return;
    const index = items.findIndex((item, i) => parts.keyOf(item, i) === pressed.key);
    if (index < 0) this.pressed = null;
    else pressed.index = index;
  }

  draw() {
    for (let round = 0; round < DRAWING_ROUNDS; round++) {
      if (this.drawVisible()) return;
    }
  }

  // Draws the rows the box shows (and the pressed row); gives back false when a drawn row's
  // height was not the one known for its text (the offsets have then been set right, to draw
  // again).
  drawVisible() {
    const { list, items, offsets, parts, pressed } = this;
    const count = items.length;
    // Items that came while the box was not laid out wait for it.
    if (offsets.length !== count + 1) return true;
    const total = offsets[count];
    const shown = Math.min(total, this.viewHeight ?? 0);
    // The page will keep the scroll position within the new height.
    const top = Math.min(list.scrollTop, Math.max(0, total - shown));
    const { first, last } = rowsBetween(offsets, top - OVERSCAN, top + shown + OVERSCAN);
    const document = list.ownerDocument;
    const drawn = new Map();
    const drawRow = (i) => {
      const item = items[i];
      const key = parts.keyOf(item, i);
      let row = this.drawn.get(key);
      if (row === undefined) row = parts.makeRow(document, item);
      drawn.set(key, row);
      row.setAttribute("aria-posinset", String(i + 1));
      row.setAttribute("aria-setsize", String(count));
      return row;
    };
    const indices = [];
    for (let i = first; i < last; i++) indices.push(i);
    const lone = pressed !== null && (pressed.index < first || pressed.index >= last) ? pressed.index : -1;
    const rows = indices.map(drawRow);
    const children = [this.above, ...rows, this.below];
    // A pressed row outside the stretch stands alone, with a spacer between it and the stretch.
    if (lone >= 0) {
      pressed.row = drawRow(lone);
      if (lone < first) {
        children.splice(1, 0, pressed.row, this.between);
        this.between.style.height = offsets[first] - offsets[lone + 1] + "px";
        this.above.style.height = offsets[lone] + "px";
        this.below.style.height = total - offsets[last] + "px";
      } else {
        children.splice(children.length - 1, 0, this.between, pressed.row);
        this.between.style.height = offsets[lone] - offsets[last] + "px";
        this.above.style.height = offsets[first] + "px";
        this.below.style.height = total - offsets[lone + 1] + "px";
      }
      indices.push(lone);
      rows.push(pressed.row);
    } else {
      if (pressed !== null) pressed.row = drawn.get(pressed.key);
      this.above.style.height = offsets[first] + "px";
      this.below.style.height = total - offsets[last] + "px";
    }
    this.drawn = drawn;
    placeRows(list, children);
    if (this.width < 0) return true;
    let right = true;
    indices.forEach((i, n) => {
      if (this.geometry.correct(items, i, rows[n].getBoundingClientRect().height, this.width)) right = false;
    });
    if (!right) this.keepPlaceWhile(() => (this.offsets = this.geometry.place(items, this.width, this.leastWidth)));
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
    if (this.frame) this.view.cancelAnimationFrame(this.frame);
    this.above.remove();
    this.between.remove();
    this.below.remove();
    this.list.removeEventListener("scroll", this.onScroll);
    this.list.removeEventListener("mousedown", this.onPress);
    this.resizes?.disconnect();
    this.drawn.clear();
    this.geometry = null;
    this.items = [];
    this.parts = null;
    this.waiting = null;
    this.pressed = null;
  }
}

// Stands for rows that are not drawn; not a row, so assistive technology skips it.
function spacer(document) {
  const element = document.createElement("div");
  element.setAttribute("aria-hidden", "true");
  return element;
}
