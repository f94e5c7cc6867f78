// Reading a JSON array from a response while its body arrives: each stretch of elements that has
// come whole is parsed and handed on at once, so that the work on them runs while the rest of
// the body is still on its way. Whatever the body, the outcome is that of response.json().

const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const isJsonBlank = (code) => code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
const NOT_JSON_BLANK = /[^ \n\r\t]/;

// Hands the elements of the body's array to `onElements(elements)` in order, each exactly once,
// and resolves to null. A body that is not an array, or not JSON (found at any point), resolves
// instead to { value } with the value response.json() gives for it, or rejects as it rejects; the
// elements handed on before then are to be dropped. `giveWay`, when given, is awaited after each
// piece of the body, for the page to take its turn (see givingWay.js).
export async function readJsonArray(response, onElements, { giveWay = null } = {}) {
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
    // Pieces that came while the page was busy are read without a task between them.
    if (giveWay !== null) await giveWay();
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

// Cuts the text of a JSON array between its elements as it comes. A cut is tried after the last
// "}," of the text so far, where one record ends and the next begins, and holds only when the
// elements before it parse on their own: those end where the whole text's tokens say an element
// ends, since parsing reads them from the same start in the same way, so the comma is the one
// between two elements. A cut inside a string fails to parse and waits for more text. `whole`
// turns false for a text that is not an array; what is not JSON shows at end().
class ArraySplitter {
  constructor(onElements) {
    this.onElements = onElements;
    this.whole = true;
    this.opened = false;
    // The text from the first element not yet handed on.
    this.pending = "";
    this.handedOn = false;
    // After a cut that failed, the next is tried once the text has doubled, so that failing
    // cuts cost no more than parsing the text once more.
    this.retryAt = 0;
  }

  add(text) {
    if (!this.whole || text === "") return;
    let from = 0;
    if (!this.opened) {
      while (from < text.length && isJsonBlank(text.charCodeAt(from))) from++;
      if (from === text.length) return;
      if (text.charCodeAt(from) !== OPEN_BRACKET) return this.refuse();
      this.opened = true;
      from++;
    }
    const pending = (this.pending += from === 0 ? text : text.slice(from));
    if (pending.length < this.retryAt) return;
    const cut = pending.lastIndexOf("},");
    if (cut < 0) return;
    if (this.handOn(pending.slice(0, cut + 1))) {
      this.pending = pending.slice(cut + 2);
      this.retryAt = 0;
    } else {
      this.retryAt = 2 * pending.length;
    }
  }

  // Gives true when the text was a whole array, its last elements handed on.
  end() {
    if (!this.whole || !this.opened) return false;
    const { pending } = this;
    let end = pending.length;
    while (end > 0 && isJsonBlank(pending.charCodeAt(end - 1))) end--;
    if (end === 0 || pending.charCodeAt(end - 1) !== CLOSE_BRACKET) return false;
    const last = pending.slice(0, end - 1);
    // "[]" is the one array whose last stretch holds no element.
    if (!NOT_JSON_BLANK.test(last)) return !this.handedOn;
    return this.handOn(last);
  }

  // A stretch of whole elements, parsed on its own: gives false when it is not one.
  handOn(stretch) {
    let elements;
    try {
      elements = JSON.parse("[" + stretch + "]");
    } catch {
      return false;
    }
    this.handedOn = true;
    this.onElements(elements);
    return true;
  }

  refuse() {
    this.whole = false;
    this.pending = "";
  }
}
