// The page's `ipc` object: a frozen global whose postMessage hands a text to the host. Only the
// shell's own script world of the top frame can reach WebKit's "ipc" message handler, so the
// text goes to it as an event on this document (see ipc-relay-webkit.js): a frame inside the
// page has neither this object nor the handler, and cannot post as the page.
(function () {
  const page = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const PageEvent = CustomEvent;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: (message) => {
        dispatch.call(page, new PageEvent('lorvan-ipc-message', { detail: String(message) }));
      },
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
