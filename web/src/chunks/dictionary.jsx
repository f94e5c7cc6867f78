import { pageQueue } from "../runtime/pageQueue.js";
import { DictionaryPanel } from "../panel/DictionaryPanel.jsx";

pageQueue().push(["chunk", "dictionary", { default: DictionaryPanel }]);
