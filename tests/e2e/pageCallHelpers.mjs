// What the page-call tests do in the page: run an async body there, and invoke a command as the
// page's own script would. `currentDriver` gives the test file's driver at the time of the call.
export function pageCallHelpers(currentDriver) {
  // Runs an async function body in the page and gives back what it returns.
  const inPage = (body, ...args) =>
    currentDriver().executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       (async (...args) => { ${body} })(...[...arguments].slice(0, -1))
         .then(done, (e) => done({ thrown: String(e) }));`,
      ...args,
    );

  // The outcome of invoke(command, args) as the page sees it.
  const invoke = (command, args) =>
    inPage(
      `return window.__LORVAN_INTERNALS__.invoke(args[0], args[1]).then(
         (value) => ({ value }), (error) => ({ error }));`,
      command,
      args ?? {},
    );

  return { inPage, invoke };
}

// A statement for an inPage body: waits until `condition` (an expression) holds, or throws once
// `boundMs` have passed.
export const waitInPage = (condition, what, boundMs) =>
  `{ const end = performance.now() + ${boundMs};
     while (!(${condition})) {
       if (performance.now() > end) throw new Error('timed out waiting for ' + ${JSON.stringify(what)});
       await new Promise((resolve) => setTimeout(resolve, 20));
     } }`;
