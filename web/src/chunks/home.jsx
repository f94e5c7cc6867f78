import { pageQueue } from "../runtime/pageQueue.js";
import { HomePage } from "../pages/HomePage.jsx";

pageQueue().push(["chunk", "home", { default: HomePage }]);
