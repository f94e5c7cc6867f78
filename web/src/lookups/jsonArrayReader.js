// Reading a JSON array from a response while its body arrives: each stretch of elements that has
// come whole is parsed and handed on at once, so that the work on them runs while the rest of
// the body is still on its way. Whatever the body, the outcome is that of response.json().

const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const isJsonBlank = (code) => code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
const NOT_JSON_BLANK = /[^ \n\r\t]/;

// Hands the elements of the body's array to `onElements(elements)` in order, each exactly once,
// and resolves to null. A body that is not an array, or not JSON (found at any point), resolves
// instead to { value } with the value response.json() gives for it, or rejects as it rejects; the
// elements handed on before then are to be dropped.
export async function readJsonArray(response, onElements) {
  const reader = response.body?.getReader();
  if (reader === undefined) return { value: await response.json() };
  const splitter = new ArraySplitter(onElements);
  const decoder = new TextDecoder();
  // The bytes stay whole for the body that turns out not to be an array of JSON.
  const chunks = [];
  // Pieces are decoded a few together: each decoding has a cost of its own that, for the 8 KB
  // pieces a body comes in here, is as large as the decoding itself.
  let undecoded = 0;
  const decodeWaiting = (final) => {
    const waiting = chunks.slice(chunks.length - undecoded);
    undecoded = 0;
    splitter.add(decoder.decode(joinBytes(waiting), { stream: !final }));
  };
  let waitingBytes = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    undecoded++;
    waitingBytes += value.byteLength;
    if (splitter.whole && waitingBytes >= DECODED_TOGETHER) {
      decodeWaiting(false);
      waitingBytes = 0;
    }
  }
  if (splitter.whole) decodeWaiting(true);
  if (splitter.whole && splitter.end()) return null;
  return { value: await new Response(new Blob(chunks)).json() };
}

const DECODED_TOGETHER = 64 * 1024;

function joinBytes(pieces) {
  if (pieces.length === 1) return pieces[0];
  const joined = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.byteLength, 0));
  let at = 0;
  for (const piece of pieces) {
    joined.set(piece, at);
    at += piece.byteLength;
  }
  return joined;
}

// Cuts the text of a JSON array at the commas between its elements. `whole` turns false for a
// text that is not an array or not JSON; the text after that is not looked at.
class ArraySplitter {
  constructor(onElements) {
    this.onElements = onElements;
    this.whole = true;
    this.opened = false;
    this.closed = false;
    // The text from the first element not yet handed on, and how much of it has been read.
    this.pending = "";
    this.read = 0;
    this.depth = 0;
    this.inString = false;
    this.escaped = false;
    this.handedOn = false;
  }

  add(text) {
    if (text === "") return;
    let from = 0;
    if (!this.opened) {
      while (from < text.length && isJsonBlank(text.charCodeAt(from))) from++;
      if (from === text.length) return;
      if (text.charCodeAt(from) !== OPEN_BRACKET) return this.refuse();
      this.opened = true;
      from++;
    }
    if (this.closed) return this.afterClose(text, from);
    const pending = (this.pending += from === 0 ? text : text.slice(from));
    let { depth, inString, escaped } = this;
    let cut = -1;
    let close = -1;
    let i = this.read;
    for (; i < pending.length; i++) {
      const code = pending.charCodeAt(i);
      if (inString) {
        if (escaped) escaped = false;
        else if (code === BACKSLASH) escaped = true;
        else if (code === QUOTE) inString = false;
      } else if (code === QUOTE) {
        inString = true;
      } else if (code === OPEN_BRACE || code === OPEN_BRACKET) {
        depth++;
      } else if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
        if (depth === 0) {
          if (code === CLOSE_BRACE) return this.refuse();
          close = i;
          break;
        }
        depth--;
      } else if (code === COMMA && depth === 0) {
        cut = i;
      }
    }
    Object.assign(this, { depth, inString, escaped });
    if (close >= 0) {
      if (cut >= 0 && !this.handOn(pending.slice(0, cut))) return;
      const last = pending.slice(cut + 1, close);
      // "[]" is the one array whose last stretch holds no element.
      if ((this.handedOn || NOT_JSON_BLANK.test(last)) && !this.handOn(last)) return;
      this.closed = true;
      this.pending = "";
      return this.afterClose(pending, close + 1);
    }
    if (cut >= 0) {
      if (!this.handOn(pending.slice(0, cut))) return;
      this.pending = pending.slice(cut + 1);
      this.read = i - (cut + 1);
    } else {
      this.read = i;
    }
  }

  // A stretch of whole elements, parsed on its own: it must hold at least one element.
  handOn(stretch) {
    if (!NOT_JSON_BLANK.test(stretch)) return this.refuse();
    let elements;
    try {
      elements = JSON.parse("[" + stretch + "]");
    } catch {
      return this.refuse();
    }
    this.handedOn = true;
    this.onElements(elements);
    return true;
  }

  afterClose(text, from) {
    for (let i = from; i < text.length; i++) if (!isJsonBlank(text.charCodeAt(i))) return this.refuse();
  }

  // Gives true when the text was a whole array.
  end() {
    return this.whole && this.closed;
  }

  refuse() {
    this.whole = false;
    this.pending = "";
    return false;
  }
}
