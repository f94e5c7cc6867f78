// The utility sheet is generated from the class lists of every component, the lookup views' included.
export default {
  content: { relative: true, files: ["./src/**/*.{js,jsx}"] },
  theme: { extend: {} },
  plugins: [],
};
