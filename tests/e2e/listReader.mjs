// Reads a windowed list whole, as its box shows it: scrolled through from the top, each step
// taking every row the list has drawn (those beyond the box's edges too) and moving the box on
// to the end of what was drawn; the box must never show a blank. Every row must be seen in its place, each following the one before
// without a gap, an overlap or a repeat, the last ending where the scrolling ends. With
// `exact`, the rows are also laid out all at once in a list of their own, where each must stand
// exactly where the box showed it. The scroll position is given back afterwards.
//
// The walk runs in WebDriver calls of a few seconds each, so no call nears the script limit
// however slow the machine; only the whole read has a deadline, one that only a hang reaches.
import assert from "node:assert/strict";

const STEP_BUDGET_MS = 3000;
const READ_DEADLINE_MS = 180000;

// The first argument of each script is the list's selector; the state lives in the page between
// calls, under one name.
const START = `
  const list = document.querySelector(arguments[0]);
  if (!list) return { error: 'no list ' + arguments[0] };
  window.__listRead = { seen: [], problems: [], size: 0, kept: list.scrollTop };
  list.scrollTop = 0;
  return {};`;

const STEPS = `
  const done = arguments[arguments.length - 1];
  const list = document.querySelector(arguments[0]);
  const state = window.__listRead;
  const exact = arguments[1];
  const frame = () => new Promise(requestAnimationFrame);
  // Rows that straddle a step's edge are seen twice, and must be alike both times.
  const OVERLAP = 40;
  // A step sends the list its scroll event at once rather than wait a frame for the engine's;
  // every few steps a frame passes, so that what the list does on a frame shows too.
  const STEPS_A_FRAME = 12;
  const read = () => {
    const top = list.getBoundingClientRect().top + list.clientTop;
    let low = Infinity, high = -Infinity;
    for (const row of list.querySelectorAll(':scope > li')) {
      const box = row.getBoundingClientRect();
      const place = Number(row.getAttribute('aria-posinset')) - 1;
      state.size = Number(row.getAttribute('aria-setsize'));
      const y = box.top - top + list.scrollTop;
      low = Math.min(low, y);
      high = Math.max(high, y + box.height);
      const was = state.seen[place];
      if (!was) state.seen[place] = { text: row.textContent, y, height: box.height, row: exact ? row.cloneNode(true) : null };
      else if (was.text !== row.textContent || Math.abs(was.y - y) > 0.01 || Math.abs(was.height - box.height) > 0.01)
        state.problems.push('row ' + place + ' moved or changed');
    }
    const from = list.scrollTop, to = Math.min(from + list.clientHeight, list.scrollHeight);
    return { low, high, covered: to - from < 0.01 || (low <= from + 0.01 && high >= to - 0.01) };
  };
  (async () => {
    const end = performance.now() + arguments[2];
    await frame();
    for (let step = 1; performance.now() < end; step++) {
      let drawn = read();
      if (!drawn.covered) {
        await frame();
        drawn = read();
        if (!drawn.covered) state.problems.push('blank in the box at ' + list.scrollTop);
      }
      const before = list.scrollTop;
      if (before + list.clientHeight >= list.scrollHeight) return { finished: true };
      if (step % STEPS_A_FRAME === 0) {
        await frame();
        continue;
      }
      // The box's top moves to just before the end of what was drawn, so every row between
      // is either seen already or in the box next.
      list.scrollTop = Math.max(drawn.high - OVERLAP, before + 1);
      list.dispatchEvent(new Event('scroll'));
      if (list.scrollTop <= before) {
        state.problems.push('scrolling stuck at ' + before);
        return { finished: true };
      }
    }
    return { finished: false };
  })().then(done, (e) => done({ error: String(e) }));`;

const FINISH = `
  const done = arguments[arguments.length - 1];
  const list = document.querySelector(arguments[0]);
  const exact = arguments[1];
  const { seen, problems, size, kept } = window.__listRead;
  delete window.__listRead;
  let bottom = 0;
  for (let place = 0; place < size; place++) {
    const row = seen[place];
    if (!row) { problems.push('row ' + place + ' never shown'); continue; }
    if (Math.abs(row.y - bottom) > 0.01) problems.push('row ' + place + ' at ' + row.y + ', not ' + bottom);
    bottom = row.y + row.height;
  }
  if (seen.length > size) problems.push(seen.length + ' rows seen, ' + size + ' told');
  if (Math.abs(bottom - list.scrollHeight) > 0.01) problems.push('rows end at ' + bottom + ', scrolling at ' + list.scrollHeight);
  if (exact && problems.length === 0) {
    const all = list.cloneNode(false);
    all.append(...seen.map((row) => row.row));
    list.after(all);
    const top = all.getBoundingClientRect().top + all.clientTop;
    seen.forEach((row, place) => {
      if (Math.abs(all.children[place].getBoundingClientRect().top - top - row.y) > 0.01) problems.push('row ' + place + ' stands elsewhere when all are drawn');
    });
    if (all.scrollHeight !== list.scrollHeight) problems.push('all rows drawn are ' + all.scrollHeight + ' high, not ' + list.scrollHeight);
    all.remove();
  }
  list.scrollTop = kept;
  requestAnimationFrame(() => done({ texts: seen.map((row) => row.text), problems: problems.slice(0, 10) }));`;

// Each row's text in order; fails the test on any problem the walk finds.
export async function readList(driver, { list = "main ul", exact = false } = {}) {
  const started = await driver.executeScript(START, list);
  assert.equal(started.error, undefined);
  const end = Date.now() + READ_DEADLINE_MS;
  for (;;) {
    const step = await driver.executeAsyncScript(STEPS, list, exact, STEP_BUDGET_MS);
    assert.equal(step.error, undefined);
    if (step.finished) break;
    assert.ok(Date.now() < end, `the list was not read through within ${READ_DEADLINE_MS / 1000} s`);
  }
  const { texts, problems } = await driver.executeAsyncScript(FINISH, list, exact);
  assert.deepEqual(problems, []);
  return texts;
}
