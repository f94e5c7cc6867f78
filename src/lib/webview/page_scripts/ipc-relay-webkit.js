// Runs in the shell's own script world, in the top frame only: the one place where WebKit's
// "ipc" message handler exists. It forwards the texts that the page's `ipc` object hands over as
// events on the top document, each with the address of the document that posted it, read here
// where the page cannot change it (a document of an opaque origin is named "null"). The layer
// writes the ipc token over the placeholder below, as a JSON string.
(function () {
  const channel = window.webkit.messageHandlers.ipc;
  const opening = '{"invokeKey":' + JSON.stringify(__LORVAN_IPC_TOKEN__);
  // Our page script writes the token first; the comparison takes the same time wherever it differs.
  function opensWithToken(text) {
    if (text.length < opening.length) return false;
    let difference = 0;
    for (let i = 0; i < opening.length; i += 1) difference |= text.charCodeAt(i) ^ opening.charCodeAt(i);
    return difference === 0;
  }
  document.addEventListener('lorvan-ipc-message', (event) => {
    const text = event.detail;
    if (typeof text !== 'string') return;
    const address = self.origin === 'null' ? 'null' : location.href;
    // A message without the token cannot be answered: only its opening goes on, for the host's
    // one-line report, so its size costs the host nothing.
    channel.postMessage({ address, message: opensWithToken(text) ? text : text.slice(0, 256) });
  });
})();
