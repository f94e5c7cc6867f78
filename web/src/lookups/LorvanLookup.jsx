import { useState } from "preact/hooks";

// Lorvan-to-English lookup view; draws nothing until it has been mounted.
export function LorvanLookup() {
  const [mounted] = useState(false);
  if (!mounted) return null;
  return null;
}
