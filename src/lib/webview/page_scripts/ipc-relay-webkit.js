// Runs in the shell's own script world, in the top frame only: the one place where WebKit's
// "ipc" message handler exists. It forwards the texts that the page's `ipc` object hands over as
// events on the top document.
(function () {
  const channel = window.webkit.messageHandlers.ipc;
  document.addEventListener('lorvan-ipc-message', (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail);
  });
})();
