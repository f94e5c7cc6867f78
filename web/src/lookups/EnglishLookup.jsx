import { useState } from "preact/hooks";

// English-to-Lorvan lookup view; shows "Loading..." until its index is ready.
export function EnglishLookup() {
  const [loading] = useState(true);
  if (loading) return <div>Loading...</div>;
  return null;
}
