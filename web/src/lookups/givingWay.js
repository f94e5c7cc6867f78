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
// once the work has held it `budget` ms since it last did. A task of its own is not enough while
// a file keeps arriving: WebKit hands the page each piece of it before it paints, so once no
// frame has come for `frameGap` ms the work waits for one.
export function givingWay({
  budget = 8,
  frameGap = 50,
  now = () => performance.now(),
  task = nextTask,
  paint = afterPaint,
  onFrame = (seen) => globalThis.requestAnimationFrame(seen),
} = {}) {
  let since = now();
  let paintedAt = since;
  // One frame is watched for at a time, so nothing is left asking for frames once the work ends.
  let watching = false;
  const watchFrame = () => {
    if (watching) return;
    watching = true;
    onFrame(() => {
      watching = false;
      paintedAt = now();
    });
  };
  return async () => {
    watchFrame();
    const at = now();
    if (at - since < budget) return;
    if (at - paintedAt >= frameGap) {
      await paint();
      paintedAt = now();
    } else {
      await task();
    }
    since = now();
  };
}
