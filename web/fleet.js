// The fleet view: a reference (a printer, or a document from a file) against
// every printer, and the reference applied to the ones selected, each with
// its own progress and outcome, then the command line's summary.

import { api, followApplies } from './api.js';
import { changeLine, label, outcomeLines, summaryText } from './document.js';

const $ = (id) => document.getElementById(id);
const UPLOADED = '';

export function startFleet({ printers, showBanner, reloadPrinters }) {
  const fleet = { uploaded: null, reference: null, rows: new Map() };

  function fillReferences() {
    const select = $('fleet-reference');
    const chosen = select.value;
    select.replaceChildren();
    for (const p of printers()) {
      if (p.state !== 'ready') continue;
      const option = document.createElement('option');
      option.value = 'printer:' + p.id;
      option.textContent = 'printer ' + (p.name ? label(p) : p.port);
      select.append(option);
    }
    if (fleet.uploaded) {
      const option = document.createElement('option');
      option.value = UPLOADED;
      option.textContent = 'document ' + fleet.uploaded.name;
      select.append(option);
    }
    if ([...select.options].some((o) => o.value === chosen)) select.value = chosen;
  }

  function cell(row, text, className) {
    const td = document.createElement('td');
    if (className) td.className = className;
    if (text !== undefined) td.textContent = text;
    row.append(td);
    return td;
  }

  function render(answer) {
    const body = $('fleet-table').querySelector('tbody');
    body.replaceChildren();
    fleet.rows.clear();
    for (const d of answer.printers) {
      const tr = document.createElement('tr');
      tr.dataset.id = d.id;
      const failed = d.differs === undefined;
      const state = failed ? 'failed' : d.differs ? 'differs' : 'same';
      tr.dataset.state = state;
      const pick = document.createElement('input');
      pick.type = 'checkbox';
      pick.checked = state === 'differs';
      pick.disabled = failed;
      pick.setAttribute('aria-label', 'Apply the reference to ' + label(d));
      pick.addEventListener('change', updateButton);
      cell(tr).append(pick);
      cell(tr, label(d), 'printer-cell');
      const what = failed ? 'failed: ' + d.message + (d.detail ? ': ' + d.detail : '') : state;
      cell(tr, what, 'state-cell state-' + state);
      cell(tr, failed ? '' : d.changes.map(changeLine).join('\n'), 'fields-cell');
      const applyCell = cell(tr, undefined, 'apply-cell');
      const bar = document.createElement('progress');
      bar.max = 100;
      bar.value = 0;
      bar.hidden = true;
      bar.setAttribute('aria-label', 'Progress of the apply to ' + label(d));
      const outcome = document.createElement('span');
      outcome.className = 'outcome';
      applyCell.append(bar, outcome);
      body.append(tr);
      fleet.rows.set(d.id, { tr, pick, bar, outcome });
    }
    $('fleet-table').hidden = false;
    $('fleet-summary').textContent = summaryText(answer.summary.summary);
    updateButton();
  }

  function updateButton() {
    $('fleet-apply').disabled = !fleet.reference || ![...fleet.rows.values()].some((r) => r.pick.checked);
  }

  async function compare() {
    $('fleet-error').textContent = '';
    const choice = $('fleet-reference').value;
    if (choice === UPLOADED && !fleet.uploaded) {
      $('fleet-error').textContent = 'pick a printer or upload a document as the reference';
      return;
    }
    try {
      const answer = choice === UPLOADED
        ? await api.fleetDiff(null, fleet.uploaded.text)
        : await api.fleetDiff(choice.slice('printer:'.length));
      // The reference as the server read it; applied as it stands to each printer.
      fleet.reference = answer.reference ? JSON.stringify(answer.reference) : choice === UPLOADED ? fleet.uploaded.text : null;
      render(answer);
    } catch (e) {
      fleet.reference = null;
      $('fleet-error').textContent = e.message;
    }
  }

  // Each selected printer's bar follows its own event stream; the one
  // request to the fleet endpoint writes them all and answers each outcome,
  // read back, with the summary.
  function showOutcome(row, o) {
    row.bar.value = 100;
    row.tr.dataset.outcome = o.outcome;
    row.outcome.textContent = outcomeLines(o).join('\n');
    if ((o.outcome === 'changed' || o.outcome === 'unchanged') && (o.unmet || []).length === 0) {
      row.tr.dataset.state = 'same';
      row.tr.querySelector('.state-cell').textContent = 'same';
      row.tr.querySelector('.state-cell').className = 'state-cell state-same';
      row.pick.checked = false;
    }
  }

  async function applySelected() {
    const ids = [...fleet.rows.entries()].filter(([, r]) => r.pick.checked).map(([id]) => id);
    if (!fleet.reference || ids.length === 0) return;
    const text = fleet.reference;
    $('fleet-apply').disabled = true;
    $('fleet-error').textContent = '';
    $('fleet-summary').textContent = 'applying to ' + ids.length + (ids.length === 1 ? ' printer…' : ' printers…');
    const follows = ids.map((id) => {
      const row = fleet.rows.get(id);
      row.bar.hidden = false;
      row.bar.value = 0;
      row.outcome.textContent = 'applying…';
      delete row.tr.dataset.outcome;
      return followApplies(id, {
        progress: (p) => {
          if (p.percent > row.bar.value) row.bar.value = Math.min(100, p.percent);
        },
      });
    });
    await Promise.all(follows.map((f) => f.opened));
    try {
      const answer = await api.fleetApply(ids, text);
      for (const o of answer.printers) {
        const row = fleet.rows.get(o.id);
        if (row) showOutcome(row, o);
      }
      $('fleet-summary').textContent = summaryText(answer.summary.summary);
    } catch (e) {
      // Refused as a whole (a printer being written, the server stopping):
      // nothing was sent to any of them.
      for (const id of ids) {
        const row = fleet.rows.get(id);
        row.bar.hidden = true;
        row.outcome.textContent = 'not applied';
      }
      $('fleet-summary').textContent = '';
      $('fleet-error').textContent = e.message;
    } finally {
      for (const f of follows) f.close();
    }
    updateButton();
    reloadPrinters();
  }

  $('fleet-compare').addEventListener('click', compare);
  $('fleet-apply').addEventListener('click', applySelected);
  $('fleet-reference').addEventListener('change', () => {
    fleet.reference = null;
    updateButton();
  });
  $('fleet-file').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    fleet.uploaded = { name: file.name, text: await file.text() };
    $('fleet-file-name').textContent = file.name;
    fillReferences();
    $('fleet-reference').value = UPLOADED;
    fleet.reference = null;
    updateButton();
  });
  document.addEventListener('printers', fillReferences);
  showBanner('');
}
