// The page-call function: window.__LORVAN_INTERNALS__.invoke(command, args) returns a promise
// that the shell settles. Calls go as a POST on the "ipc" scheme; when such a request fails,
// this and every later call go as a message through window.ipc.postMessage, and the shell
// answers them with settleCall. The shell writes the ipc token over the placeholder below, as a
// JSON string.
// The script runs twice in each page, so the second run leaves the first one's functions be.
(function () {
  const internals = window.__LORVAN_INTERNALS__;
  if (!internals || internals.invoke) return;

  const invokeKey = __LORVAN_IPC_TOKEN__;
  let byMessage = false;

  // Pages under the WebView2-style http form reach the scheme as http://ipc.localhost/.
  function callAddress(command) {
    const httpForm = window.location.protocol === 'http:' || window.location.protocol === 'https:';
    const base = httpForm ? 'http://ipc.localhost/' : 'ipc://localhost/';
    return base + encodeURIComponent(command);
  }

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  function sendAsMessage(command, args, callback, error) {
    let payload = args;
    if (args instanceof ArrayBuffer) payload = Array.from(new Uint8Array(args));
    else if (ArrayBuffer.isView(args))
      payload = Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
    window.ipc.postMessage(
      JSON.stringify({ cmd: command, callback, error, payload, invokeKey }),
    );
  }

  async function readAnswer(response) {
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/json')) return JSON.parse(await response.text());
    if (type.startsWith('application/octet-stream')) return response.arrayBuffer();
    return response.text();
  }

  function sendAsRequest(command, args, callback, error, settle) {
    const bytes = isBytes(args);
    fetch(callAddress(command), {
      method: 'POST',
      body: bytes ? args : JSON.stringify(args === undefined ? {} : args),
      headers: {
        'Content-Type': bytes ? 'application/octet-stream' : 'application/json',
        'Lorvan-Invoke-Key': invokeKey,
        'Lorvan-Callback': String(callback),
        'Lorvan-Error': String(error),
      },
    }).then(
      (response) =>
        readAnswer(response).then(
          (value) => settle(response.ok ? callback : error, value),
          (reason) => settle(error, String(reason)),
        ),
      () => {
        // The scheme is not reachable from this page: the host message road takes over.
        byMessage = true;
        sendAsMessage(command, args, callback, error);
      },
    );
  }

  function settleCall(id, value) {
    const settle = window[`_${id}`];
    if (typeof settle === 'function') settle(value);
  }

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const callback = internals.transformCallback((value) => {
        internals.unregisterCallback(error);
        resolve(value);
      }, true);
      const error = internals.transformCallback((reason) => {
        internals.unregisterCallback(callback);
        reject(reason);
      }, true);
      if (byMessage) sendAsMessage(command, args, callback, error);
      else sendAsRequest(command, args, callback, error, settleCall);
    });
  }

  Object.defineProperty(internals, 'invoke', { value: invoke, enumerable: true });
  Object.defineProperty(internals, 'settleCall', { value: settleCall });
})();
