import { useLayoutEffect, useMemo, useState } from "preact/hooks";
import { copyText } from "./clipboardText.js";
import { loadHeadwordIndex } from "./headwordIndex.js";
import { collateHeadwords, rankHeadwords } from "./headwordRanking.js";
import { afterPaint, givingWay } from "./givingWay.js";
import { pure } from "./pure.js";
import { RowList } from "./RowList.jsx";
import { LookupLayout } from "./LookupLayout.jsx";

const NOT_LOADED = { index: new Map(), collatedKeys: [] };
let firstShowing = true;

// English-to-Lorvan lookup view: loads the HeadwordIndex once per showing and
// lists the ranked keys of the (always lower-case) query.
export function EnglishLookup() {
  const [query, setQuery] = useState("");
  const [{ index, collatedKeys }, setLoaded] = useState(NOT_LOADED);
  const [loading, setLoading] = useState(true);
  const [errorMessage, setErrorMessage] = useState(null);
  const [selectedKey, setSelectedKey] = useState(null);

  useLayoutEffect(() => {
    // A load that ends after the view was removed must change nothing.
    let shown = true;
    const whileShown = (set) => (value) => {
      if (shown) set(value);
    };
    // The page's own HTML shows the first view's "Loading...", so its load works at once and
    // waits for no frame; a view shown later (the switch turned) lets a frame paint it, and the
    // switch, first (only the request goes out meanwhile), and lets frames through as it works.
    const workAfter = firstShowing ? null : afterPaint();
    const giveWay = givingWay(firstShowing ? { frameGap: Infinity } : {});
    firstShowing = false;
    loadHeadwordIndex(
      {
        setLoaded: whileShown(setLoaded),
        setErrorMessage: whileShown(setErrorMessage),
        setLoading: whileShown(setLoading),
      },
      { workAfter, giveWay },
    );
    return () => {
      shown = false;
    };
  }, []);

  // The keys were put in order while the file arrived.
  const headwordOrder = useMemo(() => collateHeadwords(index, { collatedKeys }), [index]);
  const rankedKeys = useMemo(() => rankHeadwords(headwordOrder, query), [headwordOrder, query]);

  if (loading) return <div>Loading...</div>;
  if (errorMessage !== null) return <div>{"Error: " + errorMessage}</div>;
  return (
    <EnglishSearchView
      query={query}
      index={index}
      rankedKeys={rankedKeys}
      selectedKey={selectedKey}
      onQuery={setQuery}
      onSelect={setSelectedKey}
    />
  );
}

export function EnglishSearchView({ query, index, rankedKeys, selectedKey, onQuery, onSelect }) {
  const onInput = (event) => onQuery(lowerCaseInput(event.currentTarget));
  const onKeyDown = (event) => {
    if (event.key === "Enter" && rankedKeys.length > 0) onSelect(rankedKeys[0]);
  };
  return (
    <LookupLayout
      search={{
        query,
        placeholder: "Search...",
        inputClass: "p-4 border border-gray-300 rounded-full w-full",
        clearClass: "absolute right-3 top-1/2 transform -translate-y-1/2",
        onInput,
        onKeyDown,
        onClear: () => onQuery(""),
      }}
      list={<HeadwordList index={index} rankedKeys={rankedKeys} onSelect={onSelect} />}
      card={selectedKey !== null && index.has(selectedKey) && <HeadwordCard headword={selectedKey} records={index.get(selectedKey)} />}
    />
  );
}

// Stores the box's text lower-cased and shows it so at once, keeping the caret
// where it was when lower-casing does not change the text's length.
function lowerCaseInput(input) {
  const typed = input.value;
  const lowered = typed.toLowerCase();
  if (lowered !== typed) {
    const { selectionStart, selectionEnd } = input;
    input.value = lowered;
    if (lowered.length === typed.length && selectionStart !== null) {
      input.setSelectionRange(selectionStart, selectionEnd);
    }
  }
  return lowered;
}

// The list is redrawn only when the ranking changes (opening a card touches no
// row); a row shows the word of its key's first record, as stored.
const HeadwordList = pure(function HeadwordList({ index, rankedKeys, onSelect }) {
  const textOf = (key) => index.get(key)[0].word;
  return <RowList items={rankedKeys} keyOf={keyOfHeadword} textOf={textOf} classes={HEADWORD_ROW} onSelect={onSelect} />;
});

const HEADWORD_ROW = { row: "p-2 cursor-pointer hover:bg-gray-100", line: "flex justify-between", text: "font-medium" };

const keyOfHeadword = (key) => key;

export function HeadwordCard({ headword, records }) {
  return (
    <div class="mt-4 p-4 border border-gray-300 rounded shadow-md">
      <h2 class="text-xl font-semibold mb-2">{headword}</h2>
      <div>
        {records.map((record, position) => (
          <div key={position} class="mb-4">
            <p class="text-gray-600">{record.verb}</p>
            <p class="text-lg my-2">
              {record.meaning}{" "}
              <button
                onClick={() => copyText(record.meaning)}
                class="ml-2 p-1 text-gray-500 rounded hover:text-green transition-colors duration-200"
              >
                {"⎘ "}
              </button>
            </p>
            <p class="text-sm text-gray-500">{record.const}</p>
            <p class="text-gray-800 opacity-80 text-sm">
              {record.source}{" "}
            </p>
          </div>
        ))}
      </div>
    </div>
  );
}
