// The configuration document (docs/configuration.md) as the form edits it,
// and the command line's words for diffs, outcomes and summaries.

export const ALIGNMENTS = ['left', 'centre', 'right'];
export const EXTENDED_ITEMS = ['30', '40', '41', '42', '43'];

const GRAPHIC = (c) => c > 0x20 && c < 0x7f;
const hexByte = (n) => n.toString(16).toUpperCase().padStart(2, '0');

// A number as typed goes to the document reader as it is, so that its
// message is the one the command line gives. Decimal (leading zeros too)
// and 0x hex are read as the command line reads them; other JSON numbers
// (2.5, 1e3, -1) stay as written; anything else is sent as a string, which
// the reader refuses by name.
export class TypedNumber {
  constructor(text) {
    this.text = text.trim();
  }
  get json() {
    const t = this.text;
    if (/^[0-9]+$/.test(t) || /^0[xX][0-9a-fA-F]+$/.test(t)) return BigInt(t).toString();
    if (/^-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?$/.test(t)) return t;
    return JSON.stringify(t);
  }
  // For the drawing: the value when it is a plain whole number.
  get value() {
    const j = this.json;
    return /^-?[0-9]+$/.test(j) && j.length < 16 ? Number(j) : null;
  }
}

// Key codes as the command line's set-logo takes them: two characters (AB)
// or two hex bytes (41,42).
export function parseKeyCodes(text) {
  const forms = 'give two characters (AB), two hex bytes (41,42) or none';
  const quoted = JSON.stringify(text);
  const chars = Array.from(text);
  if (chars.length === 2 && chars.every((c) => GRAPHIC(c.codePointAt(0)))) {
    return { codes: [chars[0].codePointAt(0), chars[1].codePointAt(0)] };
  }
  const comma = text.indexOf(',');
  if (comma >= 0) {
    const parts = [text.slice(0, comma), text.slice(comma + 1)].map((p) => p.trim().replace(/^0[xX]/, ''));
    if (!parts.every((p) => /^[0-9a-fA-F]{1,2}$/.test(p))) {
      return { error: quoted + ' is not two hex bytes: ' + forms };
    }
    const codes = parts.map((p) => parseInt(p, 16));
    if (codes[0] === 0 && codes[1] === 0) return { error: '00,00 is no logo: give none' };
    return { codes };
  }
  return { error: quoted + ' is not a pair of key codes: ' + forms };
}

export function keyCodesText(codes) {
  if (codes.every(GRAPHIC)) return String.fromCharCode(codes[0], codes[1]);
  return codes.map(hexByte).join(',');
}

// The other way of writing the same key codes, shown beside the field.
export function keyCodesHint(codes) {
  const hex = codes.map(hexByte).join(',');
  return codes.every(GRAPHIC) ? '"' + String.fromCharCode(codes[0], codes[1]) + '" = ' + hex : hex;
}

// The whole document of a form model, as text. A model's numbers are
// TypedNumbers or plain numbers; a logo is null or
// {keyCodes: [a, b], alignment, lineCount}.
export function documentText(model) {
  const number = (n) => (n instanceof TypedNumber ? n.json : String(n));
  const logo = (l, withLines) => {
    if (l === null) return 'null';
    const parts = [
      '"keyCode1": ' + l.keyCodes[0],
      '"keyCode2": ' + l.keyCodes[1],
      '"alignment": ' + number(l.alignment),
    ];
    if (withLines) parts.push('"lineCount": ' + number(l.lineCount));
    return '{' + parts.join(', ') + '}';
  };
  const lines = [
    '"schema": 1',
    '"cutSetting": ' + number(model.cutSetting),
    '"top": ' + logo(model.top, true),
    '"bottom": ' + logo(model.bottom, false),
  ];
  for (const item of EXTENDED_ITEMS) lines.push('"extended' + item + '": ' + (model['extended' + item] ? 'true' : 'false'));
  return '{\n  ' + lines.join(',\n  ') + '\n}\n';
}

// A document as the printer holds it (every field) to a form model.
export function modelOf(doc) {
  const logo = (l) =>
    l ? { keyCodes: [l.keyCode1, l.keyCode2], alignment: l.alignment, lineCount: l.lineCount || 0 } : null;
  const model = { cutSetting: doc.cutSetting, top: logo(doc.top), bottom: logo(doc.bottom) };
  for (const item of EXTENDED_ITEMS) model['extended' + item] = doc['extended' + item] === true;
  return model;
}

// The document with a diff's desired values put in: what the printer will
// hold once the diff is applied.
export function withChanges(doc, changes) {
  const next = JSON.parse(JSON.stringify(doc));
  for (const change of changes) {
    const [field, member] = change.field.split('.');
    if (member === undefined) next[field] = change.desired;
    else next[field][member] = change.desired;
  }
  return next;
}

const value = (v) => JSON.stringify(v);

// "cutSetting: 258 → 3", as diff and apply print a field.
export function changeLine(change) {
  const from = 'current' in change ? change.current : change.from;
  const to = 'desired' in change ? change.desired : change.to;
  return change.field + ': ' + value(from) + ' \u2192 ' + value(to);
}

// "kitchen (sim:a.json)", or the address alone.
export function label(printer) {
  return printer.name ? printer.name + ' (' + printer.port + ')' : printer.port;
}

// "the printer sent nothing back: DETAIL (ERR_NO_RESPONSE, -64)".
export function causeText(o) {
  const words = o.message || 'failed';
  return (
    words + (o.detail ? ': ' + o.detail : '') + ' (' + o.result + (o.code !== undefined ? ', ' + o.code : '') + ')'
  );
}

// An apply's outcome in the command line's lines: the head, then one line
// each of what follows it.
export function outcomeLines(o) {
  const head = o.outcome + (o.outcome === 'changed' || o.outcome === 'unchanged' ? '' : ': ' + causeText(o));
  const lines = [head];
  const changes = o.changes || [];
  if (o.outcome === 'changed') {
    for (const c of changes) lines.push(changeLine(c));
    return lines;
  }
  if (o.outcome === 'unchanged') return lines;
  if ((o.atRisk || []).length) lines.push('may have been changed: ' + o.atRisk.join(', '));
  else if (changes.length) {
    lines.push('changed (read back):');
    for (const c of changes) lines.push('  ' + changeLine(c));
  }
  for (const c of o.cleared || []) lines.push('left cleared, to be written again: ' + changeLine(c));
  if ((o.unmet || []).length) lines.push('still not as desired: ' + o.unmet.join(', '));
  if (o.mayBeInSettingMode) lines.push('the printer may still be in setting mode');
  return lines;
}

// "3 printers: 1 unchanged, 1 changed, 1 failed", as the command line ends a fleet.
export function summaryText(counts) {
  const parts = [];
  for (const [name, count] of Object.entries(counts)) {
    if (name === 'printers' || (name === 'interrupted' && count === 0)) continue;
    parts.push(count + ' ' + name);
  }
  return counts.printers + (counts.printers === 1 ? ' printer: ' : ' printers: ') + parts.join(', ');
}
