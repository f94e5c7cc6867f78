// The page IPC script (window.__LORVAN_INTERNALS__.invoke) comes here; __LORVAN_IPC_TOKEN__
// is replaced by the token as a JSON string. It runs twice per page and must allow that.
