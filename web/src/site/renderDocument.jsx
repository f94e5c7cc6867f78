import { renderToString } from "preact-render-to-string";
import { RootLayout, metadata } from "../pages/RootLayout.jsx";
import { notFoundTitle } from "../pages/NotFoundPage.jsx";

export { SITE_PAGES } from "./sitePages.js";

// One page's whole HTML document: the head, the pre-rendered layout and page, then the module
// loader and the inline payload at the end of the body.
// `assets`: { styleSheet: url, chunks: { name: url } }; `build`: the build id.
export function renderDocument(page, assets, build) {
  const { Page } = page;
  const markup = renderToString(
    <RootLayout>
      <Page />
    </RootLayout>,
  );
  const head = renderToString(<DocumentHead page={page} assets={assets} />);
  const tail = renderToString(<DocumentTail page={page} assets={assets} build={build} />);
  const opening = '<html lang="en">';
  if (!markup.startsWith(opening) || !markup.endsWith("</body></html>")) {
    throw new Error("the root layout must render <html lang=\"en\"> with its body last");
  }
  const body = markup.slice(opening.length, -"</body></html>".length);
  return `<!DOCTYPE html>${opening}${head}${body}${tail}</body></html>`;
}

function DocumentHead({ page, assets }) {
  const loader = assets.chunks.loader;
  return (
    <head>
      <meta charset="utf-8" />
      <meta name="viewport" content="width=device-width, initial-scale=1" />
      <link rel="stylesheet" href={assets.styleSheet} data-precedence="lorvan" />
      <link rel="modulepreload" href={loader} fetchpriority="low" />
      {page.chunks.map((name) => (
        <script type="module" src={assets.chunks[name]} async />
      ))}
      {page.notFound && <meta name="robots" content="noindex" />}
      {page.notFound && <title>{notFoundTitle}</title>}
      <title>{metadata.title}</title>
      <meta name="description" content={metadata.description} />
      {!page.notFound && (
        <link rel="icon" href={metadata.icon.href} type={metadata.icon.type} sizes={metadata.icon.sizes} />
      )}
    </head>
  );
}

function DocumentTail({ page, assets, build }) {
  // "<" is escaped so that no text of the payload can close the script element.
  const payload = JSON.stringify({ build, route: page.route }).replace(/</g, "\\u003c");
  return (
    <>
      <script type="module" src={assets.chunks.loader} async />
      <script dangerouslySetInnerHTML={{ __html: `(self.__lorvan=self.__lorvan||[]).push(["payload",${payload}])` }} />
    </>
  );
}
