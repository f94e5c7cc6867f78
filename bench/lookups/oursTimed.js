import * as ours from "../../web/src/lookups/headwordRanking.js";
import { timedRanking } from "./timedRanking.js";

export const { collateHeadwords, rankHeadwords } = timedRanking(ours);
