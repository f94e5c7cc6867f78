// Loading and matching the Lorvan-to-English file: records stay as parsed,
// in file order; a match is a lower-cased substring of the headword.

export const LORVAN_DICTIONARY_PATH = "/lorvantoenglish.json";

// The status is not looked at and there is no failure display: a failed load
// leaves the list empty and rejects.
export async function loadLorvanEntries(view, fetchImpl = globalThis.fetch) {
  const response = await fetchImpl(LORVAN_DICTIONARY_PATH);
  const records = await response.json();
  // Anything but a list would break every later drawing, so it counts as none.
  view.setRecords(Array.isArray(records) ? records : []);
}

export function matchLorvanEntries(records, query) {
  const q = query.toLowerCase();
  const matches = [];
  for (const record of records) {
    const headword = record?.lorvan;
    // A record without a text headword cannot be listed, so it never matches.
    if (typeof headword === "string" && headword.toLowerCase().includes(q)) {
      matches.push(record);
    }
  }
  return matches;
}

export function lorvanRowKey(record, position) {
  return record.lorvan + "-" + position;
}
