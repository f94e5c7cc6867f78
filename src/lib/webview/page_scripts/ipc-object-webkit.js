// The page's `ipc` object: a frozen global whose postMessage hands a text to the host through
// WebKit's script message handler named "ipc".
Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage: (message) => window.webkit.messageHandlers.ipc.postMessage(message),
  }),
  writable: false,
  configurable: false,
  enumerable: false,
});
