import * as literal from "./literalRanking.js";
import { timedRanking } from "./timedRanking.js";

export const { collateHeadwords, rankHeadwords } = timedRanking(literal);
