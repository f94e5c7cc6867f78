// The search row above either list: the query box and, while there is a query, the clear
// button inside its right end. The class lists are each view's own.
export function SearchBox({ query, placeholder, inputClass, clearClass, onInput, onKeyDown, onClear }) {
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
