// Loading the English-to-Lorvan file into a HeadwordIndex: an insertion-ordered
// Map from a trimmed, lower-cased `word` to its records in file order.
import { headwordCollation } from "./headwordRanking.js";
import { readJsonArray } from "./jsonArrayReader.js";

export const ENGLISH_DICTIONARY_PATH = "/cenglishtolorvan.json";

// String.prototype.trim and toLowerCase are the page language's own
// white-space set and its locale-independent full case mapping.
export function headwordKey(word) {
  return word.trim().toLowerCase();
}

export function buildHeadwordIndex(records) {
  if (!Array.isArray(records)) {
    throw new TypeError("Dictionary data is not a list of records");
  }
  const builder = headwordIndexBuilder();
  builder.add(records);
  return builder.finish();
}

// Builds the index from the file's records as they come, in file order, giving the keys that
// each batch adds to `onNewKeys` (may be null). A record that cannot be indexed is reported by
// finish(), so that a file that is not JSON further on is reported as that instead, as a file
// read whole would be.
export function headwordIndexBuilder(onNewKeys = null) {
  // A Map keeps first-appearance order and cannot be confused by keys such as
  // "__proto__" or "constructor", which a plain object would be.
  const index = new Map();
  let failure = null;
  const addRecord = (record) => {
    if (record === null || record === undefined) {
      throw new TypeError("Dictionary record is null");
    }
    const word = record.word;
    if (word === null || word === undefined) return;
    if (typeof word !== "string") {
      throw new TypeError("Dictionary word is not text");
    }
    const key = headwordKey(word);
    if (key === "") return;
    const entries = index.get(key);
    if (entries) entries.push(record);
    else {
      index.set(key, [record]);
      added?.push(key);
    }
  };
  let added = null;
  return {
    add(records) {
      if (failure !== null) return;
      added = onNewKeys === null ? null : [];
      try {
        for (const record of records) addRecord(record);
      } catch (error) {
        failure = { error };
        return;
      }
      if (added !== null) onNewKeys(added);
    },
    finish() {
      if (failure !== null) throw failure.error;
      return index;
    },
  };
}

// Fills the view's state from the file. `view` holds the view's setters; the
// index is stored in one step, with its keys in collation order (null when the
// file had to be read whole), and `loading` is cleared last, on every road.
// The file is indexed and its keys collated while it arrives; that work waits
// for `workAfter` (a promise, may be null) once the request is sent, and awaits
// `giveWay` (may be null) between its pieces. `fetch` and `log` stand in for the
// page's own.
export async function loadHeadwordIndex(
  view,
  { fetch: fetchImpl = globalThis.fetch, log = globalThis.console, workAfter = null, giveWay = null } = {},
) {
  try {
    const request = fetchImpl(ENGLISH_DICTIONARY_PATH);
    // Whatever comes of the request, failure included, waits for `workAfter`.
    await Promise.allSettled([request, workAfter]);
    const response = await request;
    if (!response.ok) {
      throw new Error("Failed to fetch dictionary data");
    }
    const collation = headwordCollation();
    const builder = headwordIndexBuilder((keys) => collation.add(keys));
    const whole = await readJsonArray(response, (records) => builder.add(records), { giveWay });
    // A file read whole after all leaves what came before unused.
    if (whole === null) view.setLoaded({ index: builder.finish(), collatedKeys: collation.finish() });
    else view.setLoaded({ index: buildHeadwordIndex(whole.value), collatedKeys: null });
  } catch (error) {
    log.error("Error fetching data:", error);
    view.setErrorMessage(error instanceof Error ? error.message : "Failed to load dictionary");
  } finally {
    view.setLoading(false);
  }
}
