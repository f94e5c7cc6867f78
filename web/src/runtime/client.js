import { h, hydrate } from "preact";

// Takes the pre-rendered page over: the live page component attaches to the elements that the
// page already holds instead of building them anew.
export function takeOver(Page, container = document.body) {
  hydrate(h(Page, null), container);
}
