// The user-interface library, in one chunk that every other chunk imports.
export {
  Component,
  Fragment,
  cloneElement,
  createContext,
  createElement,
  createRef,
  h,
  hydrate,
  options,
  render,
  toChildArray,
} from "preact";
export * from "preact/hooks";
export { jsx, jsxs, jsxDEV, jsxAttr, jsxEscape, jsxTemplate } from "preact/jsx-runtime";
