// How the ipc script reaches the page, frozen all the way down.
(function () {
  function deepFreeze(value) {
    if (value && typeof value === 'object' && !Object.isFrozen(value)) {
      Object.values(value).forEach(deepFreeze);
      Object.freeze(value);
    }
    return value;
  }
  Object.defineProperty(window.__LORVAN_INTERNALS__, 'ipcPattern', {
    value: deepFreeze(__LORVAN_IPC_PATTERN__),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();
