// The set-up page: the printers, one printer's configuration as a form with
// the drawing beside it, review and apply, backup and restore.

import { api, ApiError, followApplies } from './api.js';
import {
  EXTENDED_ITEMS, TypedNumber, changeLine, documentText, keyCodesHint, keyCodesText, label, modelOf,
  outcomeLines, parseKeyCodes, withChanges,
} from './document.js';
import { drawReceipt } from './receipt.js';
import { startFleet } from './fleet.js';

const $ = (id) => document.getElementById(id);

const page = {
  printers: [],
  selected: null, // the id shown
  held: null, // the document the printer holds, as last read
  follow: null, // the apply stream of the printer shown
  validated: { text: null, error: null }, // the reader's answer for the form's text
  validating: null,
  busy: false, // an apply of this page runs
  // This tab's own apply, whose events come on the stream as well as its
  // answer, in either order: 'running', then 'answered' until its outcome
  // event has come too.
  own: null,
};

export function showBanner(message) {
  const banner = $('banner');
  banner.textContent = message || '';
  banner.hidden = !message;
}

// ---- The printers ------------------------------------------------------

function stateWords(p) {
  if (p.state === 'reading') return 'reading…';
  if (p.state === 'failed') {
    // The command line's line names the printer, which the list shows above it.
    const head = label(p) + ': ';
    return p.reason.startsWith(head) ? p.reason.slice(head.length) : 'failed: ' + p.reason;
  }
  return p.writing ? 'ready, being written' : 'ready';
}

function renderPrinters() {
  const list = $('printer-list');
  list.replaceChildren();
  for (const p of page.printers) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'printer';
    button.dataset.id = p.id;
    button.setAttribute('aria-current', p.id === page.selected ? 'true' : 'false');
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = p.name || p.port;
    const address = document.createElement('span');
    address.className = 'address';
    address.textContent = p.port;
    const state = document.createElement('span');
    state.className = 'state state-' + p.state;
    state.textContent = stateWords(p);
    button.append(name, address, state);
    button.addEventListener('click', () => selectPrinter(p.id));
    item.append(button);
    list.append(item);
  }
}

let pollTimer = null;
async function loadPrinters(readAgain) {
  clearTimeout(pollTimer);
  try {
    const answer = await api.printers(readAgain);
    page.printers = answer.printers;
    showBanner('');
  } catch (e) {
    showBanner(e.message);
    return;
  }
  renderPrinters();
  document.dispatchEvent(new CustomEvent('printers', { detail: page.printers }));
  // The first reads end one by one: look again until none is under way.
  if (page.printers.some((p) => p.state === 'reading')) pollTimer = setTimeout(() => loadPrinters(false), 400);
  if (page.selected === null) {
    const wanted = new URLSearchParams(location.hash.slice(1)).get('printer');
    const first = page.printers.find((p) => p.id === wanted) || page.printers[0];
    if (first) selectPrinter(first.id);
  }
}

export function printers() {
  return page.printers;
}

// ---- One printer -------------------------------------------------------

async function selectPrinter(id) {
  page.selected = id;
  history.replaceState(null, '', '#printer=' + encodeURIComponent(id));
  renderPrinters();
  if (page.follow) page.follow.close();
  page.follow = null;
  const p = page.printers.find((x) => x.id === id);
  $('printer').hidden = false;
  $('printer-heading').textContent = p ? p.name || p.port : id;
  $('printer-state').textContent = 'reading…';
  $('printer-body').hidden = true;
  $('review-panel').hidden = true;
  $('apply-panel').hidden = true;
  $('backup').href = api.documentUrl(id);
  $('backup').setAttribute('download', id.replace(/[^A-Za-z0-9._-]+/g, '_') + '.json');

  let read;
  try {
    read = await api.printer(id);
  } catch (e) {
    if (page.selected === id) $('printer-state').textContent = e.message;
    return;
  }
  if (page.selected !== id) return;
  $('printer-state').textContent = label(read) + (read.configuration ? ': ready' : ': failed: ' + describeFailure(read));
  if (!read.configuration) return;
  page.held = read.configuration;
  fillForm(page.held);
  $('printer-body').hidden = false;
  followPrinter(id);
}

function describeFailure(o) {
  return o.message ? o.message + (o.detail ? ': ' + o.detail : '') + ' (' + o.result + ')' : o.result;
}

// The printer's applies as they happen, this tab's and others', and the
// last one's outcome when the page is opened again.
function followPrinter(id) {
  page.follow = followApplies(id, {
    state: (s) => {
      if (page.selected !== id || page.own !== null) return;
      if (s.writing) showProgress(s.percent || 0, 'being written from elsewhere…');
      else if (s.last) showOutcome(s.last, 'The last apply since the server started:');
    },
    progress: (p) => {
      if (page.selected !== id || page.own === 'answered') return;
      if (page.own === null && $('apply-outcome').dataset.outcome) {
        showProgress(0, 'being written from elsewhere…');
      }
      raiseProgress(p.percent);
    },
    outcome: (o) => {
      if (page.selected !== id) return;
      // This tab shows its own apply's answer; another's is news here.
      if (page.own !== null) {
        if (page.own === 'answered') page.own = null;
        else page.own = 'seen';
        return;
      }
      showOutcome(o, 'Applied from elsewhere:');
      if (o.configuration) {
        page.held = o.configuration;
        fillForm(page.held);
      }
    },
  });
}

// ---- The form ----------------------------------------------------------

// The fields of one logo from the page's template: ids WHICH-keyCodes,
// WHICH-alignment, WHICH-lineCount (top only), their messages' slots named
// by the document's field paths.
function buildLogoFields(which, where) {
  const fieldset = $('logo-template').content.firstElementChild.cloneNode(true);
  const part = (name) => fieldset.querySelector('[data-part="' + name + '"]');
  const title = which === 'top' ? 'Top logo' : 'Bottom logo';
  fieldset.id = which + '-fields';
  part('title').textContent = title;
  part('where').textContent = where;
  part('present').id = which + '-present';
  part('present-words').textContent = 'Print a ' + which + ' logo';
  part('error').id = 'error-' + which;
  part('error').dataset.errorFor = which;
  for (const field of ['keyCodes', 'alignment', 'lineCount']) {
    if (field === 'lineCount' && which !== 'top') {
      for (const extra of ['lineCount-label', 'lineCount', 'lineCount-error']) part(extra).remove();
      continue;
    }
    const id = which + '-' + field;
    part(field).id = id;
    part(field + '-label').htmlFor = id;
    part(field + '-error').id = 'error-' + id;
    part(field + '-error').dataset.errorFor = which + '.' + field;
    const described = ['error-' + id];
    if (field === 'keyCodes') {
      part('keyCodes-hint').id = id + '-hint';
      described.unshift(id + '-hint');
    }
    part(field).setAttribute('aria-describedby', described.join(' '));
  }
  $('logos').append(fieldset);
}

function buildSwitches() {
  const box = $('switches');
  for (const item of EXTENDED_ITEMS) {
    const wrap = document.createElement('label');
    wrap.className = 'switch';
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.id = 'extended' + item;
    input.setAttribute('role', 'switch');
    const words = document.createElement('span');
    words.textContent = 'Extended item 0x' + item;
    wrap.append(input, words);
    box.append(wrap);
  }
}

function fillForm(doc) {
  $('cutSetting').value = String(doc.cutSetting);
  for (const which of ['top', 'bottom']) {
    const l = doc[which];
    $(which + '-present').checked = l !== null;
    $(which + '-keyCodes').value = l ? keyCodesText([l.keyCode1, l.keyCode2]) : '';
    $(which + '-alignment').value = String(l ? l.alignment : 0);
    if (which === 'top') $('top-lineCount').value = String(l ? l.lineCount : 0);
  }
  for (const item of EXTENDED_ITEMS) $('extended' + item).checked = doc['extended' + item] === true;
  formEdited();
}

// The form as a model (for the drawing), its document text, and what the
// page itself refuses before the reader sees it (key codes as typed).
function readForm() {
  const own = {};
  const model = { cutSetting: new TypedNumber($('cutSetting').value) };
  for (const which of ['top', 'bottom']) {
    const present = $(which + '-present').checked;
    $(which + '-fields').classList.toggle('absent', !present);
    for (const input of $(which + '-fields').querySelectorAll('.logo-fields input, .logo-fields select')) {
      input.disabled = !present;
    }
    if (!present) {
      model[which] = null;
      continue;
    }
    const parsed = parseKeyCodes($(which + '-keyCodes').value.trim());
    $(which + '-keyCodes-hint').textContent = parsed.codes
      ? keyCodesHint(parsed.codes) : 'two characters (AB) or two hex bytes (41,42)';
    if (parsed.error) own[which + '.keyCodes'] = parsed.error;
    model[which] = {
      keyCodes: parsed.codes || null,
      alignment: Number($(which + '-alignment').value),
      lineCount: which === 'top' ? new TypedNumber($('top-lineCount').value) : 0,
    };
  }
  for (const item of EXTENDED_ITEMS) model['extended' + item] = $('extended' + item).checked;
  const text = Object.keys(own).length ? null : documentText(model);
  return { model, text, own };
}

// The message beside its field: a reader's field of a key code is the key
// codes' input.
function showErrors(errors) {
  for (const slot of document.querySelectorAll('#config-form [data-error-for]')) slot.textContent = '';
  for (const [field, message] of Object.entries(errors)) {
    const slotField = field.replace(/\.keyCode[12]$/, '.keyCodes');
    const slot = document.querySelector('#config-form [data-error-for="' + slotField + '"]') ||
      document.querySelector('#config-form [data-error-for="' + slotField.split('.')[0] + '"]') ||
      $('error-document');
    slot.textContent = message;
  }
  for (const input of document.querySelectorAll('#config-form input, #config-form select')) {
    input.removeAttribute('aria-invalid');
  }
  for (const field of Object.keys(errors)) {
    const [which, member] = field.split('.');
    const id = member ? which + '-' + member.replace(/^keyCode[12]$/, 'keyCodes') : which;
    if ($(id)) $(id).setAttribute('aria-invalid', 'true');
  }
}

let validateTimer = null;
function formEdited() {
  const form = readForm();
  drawReceipt($('receipt'), form.model);
  clearTimeout(validateTimer);
  if (form.text === null) {
    page.validated = { text: null, error: null };
    showErrors(form.own);
    setButtons(false);
    return;
  }
  // The reader judges the text as the user pauses; what it says stands beside the field.
  validateTimer = setTimeout(() => validate(form.text), 150);
}

async function validate(text) {
  if (page.validated.text === text) return page.validated.error === null;
  const run = (async () => {
    let error = null;
    try {
      await api.validate(text);
    } catch (e) {
      error = e instanceof ApiError && e.status === 400 ? { [e.field || '']: e.reason } : { '': e.message };
    }
    page.validated = { text, error };
    if (readForm().text === text) {
      showErrors(error || {});
      setButtons(error === null);
    }
    return error === null;
  })();
  page.validating = run;
  return run;
}

function setButtons(valid) {
  $('review').disabled = !valid || page.busy;
  $('apply').disabled = !valid || page.busy;
}

// The form's text once the reader has taken it; null (and the message
// shown) otherwise. Nothing goes to the printer before this.
async function acceptedText() {
  const form = readForm();
  if (form.text === null) {
    showErrors(form.own);
    return null;
  }
  return (await validate(form.text)) ? form.text : null;
}

// ---- Review and apply --------------------------------------------------

function showReview(source, lines) {
  $('review-panel').hidden = false;
  $('review-source').textContent = source;
  $('review-text').textContent = lines.join('\n');
}

function diffLines(d) {
  if (!d.differs) return [label(d) + ': no differences'];
  return [label(d) + ': differs'].concat(d.changes.map((c) => '  ' + changeLine(c)));
}

async function review() {
  const text = await acceptedText();
  if (text === null) return;
  try {
    const d = await api.diff(page.selected, text);
    showReview('The form against what the printer holds now (current \u2192 desired):', diffLines(d));
  } catch (e) {
    showReview('', [e.message]);
  }
}

function showProgress(percent, words) {
  $('apply-panel').hidden = false;
  $('apply-progress').value = percent;
  $('apply-outcome').textContent = words;
}

// The bar only rises: a late event of a step already passed is dropped.
function raiseProgress(percent) {
  const bar = $('apply-progress');
  if (percent > bar.value) bar.value = Math.min(100, percent);
}

function showOutcome(o, heading) {
  $('apply-panel').hidden = false;
  $('apply-progress').value = 100;
  $('apply-outcome').dataset.outcome = o.outcome;
  const lines = outcomeLines(o);
  lines[0] = label(o) + ': ' + lines[0];
  $('apply-outcome').textContent = (heading ? heading + '\n' : '') + lines.join('\n');
}

async function apply() {
  const text = await acceptedText();
  if (text === null) return;
  const id = page.selected;
  page.busy = true;
  page.own = 'running';
  setButtons(false);
  showProgress(0, 'applying…');
  delete $('apply-outcome').dataset.outcome;
  try {
    if (page.follow) await page.follow.opened;
    const o = await api.apply(id, text);
    page.own = page.own === 'seen' ? null : 'answered';
    if (page.selected !== id) return;
    showOutcome(o, '');
    if (o.configuration) page.held = o.configuration;
  } catch (e) {
    page.own = null;
    $('apply-progress').value = 0;
    $('apply-outcome').dataset.outcome = 'refused';
    $('apply-outcome').textContent = e.message;
  } finally {
    page.busy = false;
    if (page.selected === id && page.held) fillForm(page.held);
    loadPrinters(false);
  }
}

// A document from a file: the reader takes it, the diff says what it would
// change, and the form shows the result, to review and apply as any edit.
async function restore(file) {
  const text = await file.text();
  try {
    const d = await api.diff(page.selected, text);
    fillForm(withChanges(page.held, d.changes));
    showReview('From ' + file.name + ', against what the printer holds now (current \u2192 desired); Apply writes it:',
      diffLines(d));
  } catch (e) {
    showReview('From ' + file.name + ':', [e.message]);
  }
}

// ---- Start -------------------------------------------------------------

function showView(fleet) {
  $('printers-view').hidden = fleet;
  $('fleet-view').hidden = !fleet;
  $('show-printers').setAttribute('aria-pressed', String(!fleet));
  $('show-fleet').setAttribute('aria-pressed', String(fleet));
}

// In the drawing's order: the end of one receipt, then the start of the next.
buildLogoFields('bottom', 'printed before the cut');
buildLogoFields('top', 'printed after the cut');
buildSwitches();
$('config-form').addEventListener('input', formEdited);
$('config-form').addEventListener('change', formEdited);
$('config-form').addEventListener('submit', (e) => e.preventDefault());
$('review').addEventListener('click', review);
$('apply').addEventListener('click', apply);
$('revert').addEventListener('click', () => page.held && fillForm(page.held));
$('restore-file').addEventListener('change', (e) => {
  if (e.target.files[0]) restore(e.target.files[0]);
  e.target.value = '';
});
$('show-printers').addEventListener('click', () => showView(false));
$('show-fleet').addEventListener('click', () => showView(true));
$('refresh').addEventListener('click', async () => {
  await loadPrinters(true);
  if (page.selected !== null) selectPrinter(page.selected);
});
drawReceipt($('receipt'), modelOf({ cutSetting: 0, top: null, bottom: null }));
startFleet({ printers, showBanner, reloadPrinters: () => loadPrinters(false) });
loadPrinters(false);
