// The real dictionary panel, mounted on its own into a container of the page.
import { h, render } from "preact";
import { DictionaryPanel } from "../../web/src/panel/DictionaryPanel.jsx";

export function mount(container) {
  render(h(DictionaryPanel, {}), container);
}

export function unmount(container) {
  render(null, container);
}
