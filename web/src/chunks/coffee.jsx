import { pageQueue } from "../runtime/pageQueue.js";
import { CoffeePage } from "../pages/CoffeePage.jsx";

pageQueue().push(["chunk", "coffee", { default: CoffeePage }]);
