import { pageQueue } from "./pageQueue.js";
import { takeOver } from "./client.js";
import { ROUTE_CHUNKS } from "./routes.js";

// Waits for the page's payload, then for the chunk of its route, and takes the page over;
// "takeover" is registered once the live page stands. A payload of another build, or a route
// without a live part, is left as it was rendered.
pageQueue().push([
  "entry",
  ["payload"],
  (payload) => {
    const chunk = ROUTE_CHUNKS[payload?.route];
    if (!chunk || payload.build !== BUILD_ID) return;
    pageQueue().push([
      "entry",
      [chunk],
      (module) => {
        takeOver(module.default);
        pageQueue().push(["chunk", "takeover", { route: payload.route }]);
      },
    ]);
  },
]);
