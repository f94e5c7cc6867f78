// The core page functions: callback registration for answers and the operating-system name.
(function () {
  const internals = window.__LORVAN_INTERNALS__;
  if (internals.transformCallback) return;

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  // Registers `callback` under a fresh window property and returns its id; a `once` callback
  // removes itself after its first call.
  function transformCallback(callback, once) {
    const id = randomId();
    const name = `_${id}`;
    Object.defineProperty(window, name, {
      value: (result) => {
        if (once) Reflect.deleteProperty(window, name);
        return callback && callback(result);
      },
      writable: false,
      configurable: true,
    });
    return id;
  }

  function unregisterCallback(id) {
    Reflect.deleteProperty(window, `_${id}`);
  }

  Object.defineProperty(internals, 'transformCallback', { value: transformCallback });
  Object.defineProperty(internals, 'unregisterCallback', { value: unregisterCallback });
  Object.defineProperty(internals, 'osName', { value: __LORVAN_OS_NAME__, enumerable: true });
})();
