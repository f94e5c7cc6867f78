// The page's `ipc` object: a frozen global whose postMessage hands a text to the WebView2 host.
Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage: (message) => window.chrome.webview.postMessage(message),
  }),
  writable: false,
  configurable: false,
  enumerable: false,
});
