// The labels of the window and the web view this page runs in.
Object.defineProperty(window.__LORVAN_INTERNALS__, 'metadata', {
  value: Object.freeze({
    currentWindow: Object.freeze({ label: __LORVAN_WINDOW_LABEL__ }),
    currentWebview: Object.freeze({ windowLabel: __LORVAN_WINDOW_LABEL__, label: __LORVAN_WEBVIEW_LABEL__ }),
  }),
  writable: false,
  configurable: false,
  enumerable: true,
});
