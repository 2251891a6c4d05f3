// The drawing of the receipt: the end of one receipt with the bottom logo,
// the cut, and the start of the next with the top logo. It places only what
// the settings say (which side of the cut, where across the paper); the cut
// setting, the top logo's line count and the extended items are labels, as
// what the printer makes of them is its own business.

import { ALIGNMENTS, EXTENDED_ITEMS, keyCodesHint } from './document.js';

const SVG = 'http://www.w3.org/2000/svg';
const PAPER = { x: 20, width: 260 };
const LOGO = { width: 110, height: 40 };
const NOTES_X = 300;
const CUT_Y = 200;

export function logoX(alignment) {
  const room = PAPER.width - 2 * 14 - LOGO.width;
  const place = alignment === 1 ? 0.5 : alignment === 2 ? 1 : 0;
  return PAPER.x + 14 + Math.round(room * place);
}

function element(name, attributes, text) {
  const e = document.createElementNS(SVG, name);
  for (const [key, val] of Object.entries(attributes)) e.setAttribute(key, String(val));
  if (text !== undefined) e.textContent = text;
  return e;
}

function textLines(group, fromY, count) {
  for (let i = 0; i < count; i++) {
    const width = [200, 150, 180, 120, 170][i % 5];
    group.append(element('rect', { class: 'print', x: PAPER.x + 14, y: fromY + i * 16, width, height: 6, rx: 3 }));
  }
}

// A logo at its alignment, or the words that there is none.
function logo(which, model, y) {
  const group = element('g', { id: 'receipt-' + which + '-logo', class: 'logo' });
  const l = model[which];
  if (l === null) {
    group.setAttribute('data-present', 'false');
    group.append(element('text', { class: 'absent', x: PAPER.x + PAPER.width / 2, y: y + 25, 'text-anchor': 'middle' },
      'no ' + which + ' logo'));
    return group;
  }
  const alignment = typeof l.alignment === 'number' ? l.alignment : null;
  const x = logoX(alignment === null ? 0 : alignment);
  group.setAttribute('data-present', 'true');
  group.setAttribute('data-alignment', alignment === null ? '' : ALIGNMENTS[alignment] || '');
  group.append(element('rect', { class: 'logo-box', x, y, width: LOGO.width, height: LOGO.height, rx: 4 }));
  const codes = l.keyCodes;
  group.append(element('text', { class: 'logo-text', x: x + LOGO.width / 2, y: y + 18, 'text-anchor': 'middle' },
    which + ' logo'));
  group.append(element('text', { class: 'logo-codes', x: x + LOGO.width / 2, y: y + 32, 'text-anchor': 'middle' },
    codes ? keyCodesHint(codes) : '?'));
  return group;
}

function note(parent, attributes, text) {
  parent.append(element('text', Object.assign({ class: 'note', x: NOTES_X }, attributes), text));
}

export function drawReceipt(svg, model) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', '0 0 480 420');

  // The end of one receipt: its last lines, then the bottom logo.
  svg.append(element('rect', { class: 'paper', x: PAPER.x, y: 0, width: PAPER.width, height: CUT_Y - 4 }));
  textLines(svg, 24, 4);
  svg.append(logo('bottom', model, 100));
  note(svg, { y: 30 }, 'end of one receipt');
  note(svg, { y: 124 }, 'bottom logo: before the cut');

  // The cut: setting 100 as a label.
  const cut = element('g', { id: 'receipt-cut' });
  cut.append(element('line', { class: 'cut', x1: PAPER.x - 10, y1: CUT_Y, x2: PAPER.x + PAPER.width + 10, y2: CUT_Y }));
  const setting = model.cutSetting && model.cutSetting.value !== undefined ? model.cutSetting.value : model.cutSetting;
  cut.append(element('text', { id: 'receipt-cut-label', class: 'note strong', x: NOTES_X, y: CUT_Y + 4 },
    'cut \u2014 setting 100: ' + (setting === null || setting === undefined ? '?' : setting)));
  svg.append(cut);

  // The start of the next receipt: the top logo, then its first lines.
  svg.append(element('rect', { class: 'paper', x: PAPER.x, y: CUT_Y + 4, width: PAPER.width, height: 420 - CUT_Y - 4 }));
  svg.append(logo('top', model, CUT_Y + 28));
  note(svg, { y: CUT_Y + 52 }, 'top logo: after the cut');
  const lines = element('text', { id: 'receipt-top-lines', class: 'note', x: NOTES_X, y: CUT_Y + 70 });
  if (model.top !== null) {
    const count = model.top.lineCount && model.top.lineCount.value !== undefined
      ? model.top.lineCount.value : model.top.lineCount;
    lines.textContent = 'top logo line count: ' + (count === null || count === undefined ? '?' : count);
  }
  svg.append(lines);
  textLines(svg, CUT_Y + 100, 5);
  note(svg, { y: CUT_Y + 106 }, 'start of the next receipt');

  // The extended items that are on, as labels.
  const items = element('g', { id: 'receipt-extended' });
  const on = EXTENDED_ITEMS.filter((item) => model['extended' + item]);
  on.forEach((item, i) => {
    items.append(element('text', { class: 'note item', x: NOTES_X, y: CUT_Y + 150 + i * 18, 'data-item': item },
      'extended item 0x' + item + ': on'));
  });
  if (on.length === 0) {
    items.append(element('text', { class: 'note absent', x: NOTES_X, y: CUT_Y + 150 }, 'no extended item on'));
  }
  svg.append(items);
}
