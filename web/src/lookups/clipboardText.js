// Copies a stored value exactly as it is; a missing value copies "".
export function clipboardText(value) {
  return typeof value === "string" ? value : "";
}

export function copyText(value) {
  return navigator.clipboard.writeText(clipboardText(value));
}
