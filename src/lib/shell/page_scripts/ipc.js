// The page-call function: window.__LORVAN_INTERNALS__.invoke(command, args) returns a promise
// that the shell settles. Calls go as a POST on the "ipc" scheme; when such a request fails,
// this and every later call go as a message through window.ipc.postMessage, and the shell
// answers them with settleCall. The shell writes the ipc token and whether its layer serves
// schemes under http addresses over the placeholders below. A message begins with the token, the
// document, the command and the ids, so the host can judge it before it reads the arguments.
// The script runs twice in each page, so the second run leaves the first one's functions be.
(function () {
  const internals = window.__LORVAN_INTERNALS__;
  if (!internals || internals.invoke) return;

  const invokeKey = __LORVAN_IPC_TOKEN__;
  const schemesAsHttp = __LORVAN_IPC_HTTP_FORM__;
  // This document's name for the shell: what the shell sends back runs here only, so nothing
  // meant for this page reaches the next one.
  const thisDocument = Array.from(window.crypto.getRandomValues(new Uint32Array(4)),
    (n) => n.toString(16).padStart(8, '0')).join('');
  let byMessage = false;

  // Only a WebView2-style layer answers http(s) pages at http://ipc.localhost/; anywhere else
  // that address is whatever listens on loopback port 80, so every page uses the scheme itself.
  function httpForm() {
    return schemesAsHttp &&
      (window.location.protocol === 'http:' || window.location.protocol === 'https:');
  }

  function callAddress(command) {
    return (httpForm() ? 'http://ipc.localhost/' : 'ipc://localhost/') + encodeURIComponent(command);
  }

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  // Bytes travel as a list of numbers wherever the body is JSON text.
  function asJsonValue(args) {
    if (args instanceof ArrayBuffer) return Array.from(new Uint8Array(args));
    if (ArrayBuffer.isView(args))
      return Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
    return args;
  }

  // A header value holds characters up to U+00FF only: the rest go as JSON escapes.
  function headerJson(value) {
    const text = JSON.stringify(value === undefined ? {} : value) ?? 'null';
    return text.replace(/[\u007f-\uffff]/g,
      (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
  }

  function sendAsMessage(command, args, callback, error) {
    const payload = asJsonValue(args);
    window.ipc.postMessage(
      JSON.stringify({ invokeKey, document: thisDocument, cmd: command, callback, error, payload }),
    );
  }

  async function readAnswer(response) {
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/json')) return JSON.parse(await response.text());
    if (type.startsWith('application/octet-stream')) return response.arrayBuffer();
    return response.text();
  }

  function sendAsRequest(command, args, callback, error, settle) {
    const headers = {
      'Content-Type': 'application/json',
      'Lorvan-Invoke-Key': invokeKey,
      'Lorvan-Callback': String(callback),
      'Lorvan-Error': String(error),
      'Lorvan-Document': thisDocument,
    };
    const init = { method: 'POST', headers };
    if (httpForm()) {
      const bytes = isBytes(args);
      init.body = bytes ? args : JSON.stringify(args === undefined ? {} : args);
      if (bytes) headers['Content-Type'] = 'application/octet-stream';
    } else {
      // The scheme form's host reads no request body (a Blob body would end it): the arguments
      // ride in a header of their own.
      headers['Lorvan-Body'] = headerJson(asJsonValue(args));
    }
    fetch(callAddress(command), init).then(
      (response) =>
        readAnswer(response).then(
          (value) => settle(response.ok ? callback : error, value, thisDocument),
          (reason) => settle(error, String(reason), thisDocument),
        ),
      () => {
        // The scheme is not reachable from this page: the host message road takes over.
        byMessage = true;
        sendAsMessage(command, args, callback, error);
      },
    );
  }

  function isDocument(name) {
    return name === thisDocument;
  }

  // An answer or an event for another document (one this view showed before) is dropped.
  function settleCall(id, value, documentName) {
    if (!isDocument(documentName)) return;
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
  Object.defineProperty(internals, 'isDocument', { value: isDocument });
})();
