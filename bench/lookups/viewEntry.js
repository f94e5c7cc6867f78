// The real English view, mounted on its own into a container of the page.
import { h, render } from "preact";
import { EnglishLookup } from "../../web/src/lookups/EnglishLookup.jsx";

export function mount(container) {
  render(h(EnglishLookup, {}), container);
}

export function unmount(container) {
  render(null, container);
}
