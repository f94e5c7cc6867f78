// The routes whose pages have a live part, and the chunk that carries each.
export const ROUTE_CHUNKS = { "/": "home", "/dictionary": "dictionary", "/coffee": "coffee" };
