// Loading the English-to-Lorvan file into a HeadwordIndex: an insertion-ordered
// Map from a trimmed, lower-cased `word` to its records in file order.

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
  // A Map keeps first-appearance order and cannot be confused by keys such as
  // "__proto__" or "constructor", which a plain object would be.
  const index = new Map();
  for (const record of records) {
    if (record === null || record === undefined) {
      throw new TypeError("Dictionary record is null");
    }
    const word = record.word;
    if (word === null || word === undefined) continue;
    if (typeof word !== "string") {
      throw new TypeError("Dictionary word is not text");
    }
    const key = headwordKey(word);
    if (key === "") continue;
    const entries = index.get(key);
    if (entries) entries.push(record);
    else index.set(key, [record]);
  }
  return index;
}

// Fills the view's state from the file. `view` holds the view's setters; the
// index is stored in one step and `loading` is cleared last, on every road.
export async function loadHeadwordIndex(view, fetchImpl = globalThis.fetch, log = globalThis.console) {
  try {
    const response = await fetchImpl(ENGLISH_DICTIONARY_PATH);
    if (!response.ok) {
      throw new Error("Failed to fetch dictionary data");
    }
    const records = await response.json();
    view.setIndex(buildHeadwordIndex(records));
  } catch (error) {
    log.error("Error fetching data:", error);
    view.setErrorMessage(error instanceof Error ? error.message : "Failed to load dictionary");
  } finally {
    view.setLoading(false);
  }
}
