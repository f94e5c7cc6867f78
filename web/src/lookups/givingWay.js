// Long work on the page's one thread gives way now and then, so that frames and input get
// through while it runs.

// A task of its own: nested timeouts are held back to 4 ms each, a posted message is not.
export function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// Resolves once the next frame has been painted: a task queued from an animation frame runs
// after that frame.
export function afterPaint(view = globalThis) {
  return new Promise((resolve) => view.requestAnimationFrame(() => nextTask().then(resolve)));
}

// Gives a function to await between the steps of a long work: it lets the page have its thread
// once the work has held it `budget` ms since it last did.
export function givingWay(budget = 8, now = () => performance.now(), giveWay = nextTask) {
  let since = now();
  return async () => {
    if (now() - since < budget) return;
    await giveWay();
    since = now();
  };
}
