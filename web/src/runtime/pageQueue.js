// The page's one global queue: the inline payload, every chunk and every entry push onto it,
// in any order; the module loader drains it once it has arrived.
export function pageQueue() {
  return (globalThis.__lorvan ||= []);
}
