// Both rankings and the real index, for timing the ranking alone.
import { buildHeadwordIndex } from "../../web/src/lookups/headwordIndex.js";
import * as ours from "../../web/src/lookups/headwordRanking.js";
import * as literal from "./literalRanking.js";

export { buildHeadwordIndex, literal, ours };
