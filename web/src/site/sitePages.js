import { HomePage } from "../pages/HomePage.jsx";
import { CoffeePage } from "../pages/CoffeePage.jsx";
import { NotFoundPage } from "../pages/NotFoundPage.jsx";
import { DictionaryPanel } from "../panel/DictionaryPanel.jsx";

// The site's pages and the chunks each one loads, in the order of its head.
export const SITE_PAGES = [
  { file: "index.html", route: "/", Page: HomePage, chunks: ["renderer", "client", "bootstrap", "switch", "home"] },
  {
    file: "dictionary.html",
    route: "/dictionary",
    Page: DictionaryPanel,
    chunks: ["renderer", "client", "bootstrap", "switch", "dictionary"],
  },
  { file: "coffee.html", route: "/coffee", Page: CoffeePage, chunks: ["renderer", "client", "bootstrap", "coffee"] },
  { file: "404.html", route: "/404", Page: NotFoundPage, chunks: ["renderer", "client", "bootstrap"], notFound: true },
];
