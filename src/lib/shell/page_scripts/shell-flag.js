// Tells the page it runs inside the shell, and makes the shell's internal object once.
Object.defineProperty(window, '__LORVAN_SHELL__', {
  value: true,
  writable: false,
  configurable: false,
  enumerable: false,
});
if (!window.__LORVAN_INTERNALS__) {
  Object.defineProperty(window, '__LORVAN_INTERNALS__', {
    value: { plugins: {} },
    writable: false,
    configurable: false,
    enumerable: false,
  });
}
