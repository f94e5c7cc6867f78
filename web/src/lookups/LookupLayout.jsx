// The layout both lookup views share: the box with its two columns, the search row and the list
// on the left, the card on the right. `search` holds the query box's own parts.
export function LookupLayout({ search, list, card }) {
  return (
    <div class="container mx-auto shadow-2xl shadow-blue-200 rounded-2xl flex h-100">
      <div class="w-2/4  p-4  h-full ">
        <SearchBox {...search} />
        <div class=" rounded-2xl">{list}</div>
      </div>
      <div class="container mx-auto p-2 rounded-2xl flex h-full w-full">
        <div class="w-2/3 pl-2 rounded-2xl">{card}</div>
      </div>
    </div>
  );
}

// The query box and, while there is a query, the clear button inside its right end.
function SearchBox({ query, placeholder, inputClass, clearClass, onInput, onKeyDown, onClear }) {
  return (
    <div class="relative mb-4 ">
      <input
        type="text"
        value={query}
        onInput={onInput}
        onKeyDown={onKeyDown}
        placeholder={placeholder}
        class={inputClass}
      />
      {query !== "" && (
        <button onClick={onClear} class={clearClass}>
          X
        </button>
      )}
    </div>
  );
}
