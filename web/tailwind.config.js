// The utility sheet is generated from the class lists of the components that draw the pages,
// the lookup views' included. Only the texts in their code are read for class names, so a word
// of a comment ("inline") or a method's name (`filter`) adds no rule.
import { transformSync } from "esbuild";

const TEXT_LITERAL = /"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|`(?:[^`\\]|\\.)*`/g;

// Compiling drops the comments and turns the JSX's attributes and texts into plain strings.
const compiled = (source) => transformSync(source, { loader: "jsx", jsx: "automatic", jsxImportSource: "preact" }).code;
// Called line by line on the compiled code.
const textsOf = (code) =>
  [...code.matchAll(TEXT_LITERAL)].flatMap(([literal]) => literal.slice(1, -1).split(/\s+/)).filter(Boolean);

export default {
  content: {
    relative: true,
    files: ["./src/{pages,panel,lookups,switch}/**/*.{js,jsx}"],
    transform: { js: compiled, jsx: compiled },
    extract: { js: textsOf, jsx: textsOf },
  },
  theme: { extend: {} },
  plugins: [],
};
