// The event page functions: the listeners a page registered, by event name.
(function () {
  const internals = window.__LORVAN_INTERNALS__;
  if (internals.event) return;
  const listeners = {};
  Object.defineProperty(internals, 'event', {
    value: Object.freeze({
      registerListener(event, eventId, handlerId) {
        (listeners[event] = listeners[event] || {})[eventId] = handlerId;
      },
      unregisterListener(event, eventId) {
        const handlerId = listeners[event] && listeners[event][eventId];
        if (handlerId === undefined) return;
        delete listeners[event][eventId];
        internals.unregisterCallback(handlerId);
      },
    }),
  });
})();
