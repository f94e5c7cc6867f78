// Pages of another origin for the end-to-end tests: an HTTP server on 127.0.0.1 that serves
// what a test gives it, so a test can put the real window on a remote top page.
//
//   import { serveHostilePages } from './hostile_pages.mjs';
//   const site = await serveHostilePages({
//     '/attack': { html: '<script>...</script>' },
//     '/away': { redirect: 'app://localhost/' },   // 302 to that address
//   });
//   site.url('/attack');   // "http://127.0.0.1:<port>/attack"
//   site.requests('/away'); // how often that path was asked for
//   await site.close();
//
// It listens on the loopback address only, on a port of the system's choosing, and answers
// every path it was not given with 404.

import http from 'node:http';

export async function serveHostilePages(routes) {
  const counts = new Map();
  const server = http.createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    counts.set(path, (counts.get(path) ?? 0) + 1);
    const route = routes[path];
    // Nothing here is cached: each test's visit reaches the server.
    const headers = { 'Cache-Control': 'no-store' };
    if (!route) {
      response.writeHead(404, headers).end('not here');
    } else if (route.redirect) {
      response.writeHead(302, { ...headers, Location: route.redirect }).end();
    } else {
      response.writeHead(200, { ...headers, 'Content-Type': 'text/html; charset=utf-8' });
      response.end(route.html);
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: (path) => origin + path,
    requests: (path) => counts.get(path) ?? 0,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}
