import { useCallback, useEffect, useMemo, useState } from "preact/hooks";
import { copyText } from "./clipboardText.js";
import { loadLorvanEntries, lorvanRowKey, matchLorvanEntries } from "./lorvanEntries.js";
import { pure } from "./pure.js";
import { RowList } from "./RowList.jsx";
import { LookupLayout } from "./LookupLayout.jsx";

const NO_RECORDS = [];

// Lorvan-to-English lookup view: lists, in file order, every record whose
// headword contains the query; draws nothing until it has been mounted.
export function LorvanLookup() {
  const [records, setRecords] = useState(NO_RECORDS);
  const [query, setQuery] = useState("");
  const [selectedEntry, setSelectedEntry] = useState(null);
  const [mounted, setMounted] = useState(false);

  useEffect(() => {
    let shown = true;
    setMounted(true);
    loadLorvanEntries({
      setRecords: (value) => {
        if (shown) setRecords(value);
      },
    });
    return () => {
      shown = false;
    };
  }, []);

  // The card closes whenever the query becomes empty, in the same drawing.
  const changeQuery = useCallback((value) => {
    setQuery(value);
    if (value === "") setSelectedEntry(null);
  }, []);
  const matches = useMemo(() => matchLorvanEntries(records, query), [records, query]);

  if (!mounted) return null;
  return (
    <LorvanSearchView
      query={query}
      matches={matches}
      selectedEntry={selectedEntry}
      onQuery={changeQuery}
      onSelect={setSelectedEntry}
    />
  );
}

export function LorvanSearchView({ query, matches, selectedEntry, onQuery, onSelect }) {
  const onKeyDown = (event) => {
    if (event.key === "Enter" && matches.length > 0) onSelect(matches[0]);
  };
  const clear = () => {
    onQuery("");
    onSelect(null);
  };
  return (
    <LookupLayout
      search={{
        query,
        placeholder: "ကွၢ်ချု...",
        inputClass: "p-4 border border-gray-300 rounded-full w-full shadow-sm focus:outline-none focus:ring-2 focus:ring-blue-500",
        clearClass: "absolute right-3 top-1/2 transform -translate-y-1/2 p-2 text-black rounded-full focus:outline-none focus:ring-2 focus:ring-red-500",
        onInput: (event) => onQuery(event.currentTarget.value),
        onKeyDown,
        onClear: clear,
      }}
      list={<LorvanList matches={matches} onSelect={onSelect} />}
      card={selectedEntry !== null && <LorvanCard record={selectedEntry} />}
    />
  );
}

// Redrawn only when the matches change; one listener on the list serves every
// row, and a row's identity is its headword and its position among the matches.
const LorvanList = pure(function LorvanList({ matches, onSelect }) {
  return <RowList items={matches} keyOf={lorvanRowKey} textOf={headwordOf} classes={LORVAN_ROW} onSelect={onSelect} />;
});

const LORVAN_ROW = { row: "p-2 cursor-pointer hover:bg-gray-100" };

const headwordOf = (record) => record.lorvan;

const COPY_CLASSES = "ml-2 p-1 text-gray-500 rounded hover:text-green transition-colors duration-200";

export function LorvanCard({ record }) {
  return (
    <div class="mt-4 p-4 border border-gray-300 rounded shadow-md">
      <h2 class="text-xl font-semibold mb-2">
        {record.lorvan}{" "}
        <button onClick={() => copyText(record.lorvan)} class={COPY_CLASSES}>
          {"⎘ "}
        </button>
      </h2>
      <div>
        <div class="mb-4">
          <p>
            {record.english}{" "}
            <button onClick={() => copyText(record.english)} class={COPY_CLASSES}>
              {"⎘ "}
            </button>
          </p>
        </div>
      </div>
    </div>
  );
}
