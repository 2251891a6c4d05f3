#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: autocut_printer
short_description: Puts a receipt printer's automatic paper-cut configuration in the desired state
description:
  - Brings the automatic paper-cut configuration of a receipt printer on the
    managed host, or of several (customized setting 100, the top and bottom logos and the five
    extended items) to the state a configuration document describes, with
    C(autocutctl apply).
  - The printer is read first and only the writes that reach the document are
    made; the printer is then read back and compared with the document. A
    printer already as the document says gets no write and the task reports
    C(ok), not C(changed).
  - In check mode the module runs C(autocutctl diff) instead, reports
    C(changed) when the printer differs from the document, and sends no write.
  - In diff mode the printer's whole configuration document is shown before
    (as read before any write) and after (as read back; in check mode, as it
    would be), both in the same nested form.
  - A printer that cannot be read or written, a write that is not confirmed by
    reading back, and a refused document fail the task with autocutctl's
    message and the printer's result code.
  - Several printers of one host (I(printers) or I(ports_file)) are
    configured by one run of autocutctl, at the same time; each gets its
    result in I(printers), the task reports C(changed) when any printer
    changed, and fails when any printer failed, with each failure's message.
  - With I(backup), each printer's document before the writes is kept on
    the controller, for the printers that were changed.
version_added: 1.0.0
author:
  - autocut developers !UNKNOWN
extends_documentation_fragment:
  - autocut.printer.autocutctl
options:
  config:
    description:
      - The configuration document, as a dictionary (see the configuration
        document of autocut). It must contain C(schema=1); every other field
        may be left out, and a field left out stays as the printer has it.
      - Give whole numbers as integers and the extended items as booleans;
        autocutctl refuses anything else and the task fails.
      - Exactly one of I(config) and I(src) is required.
    type: dict
  src:
    description:
      - The path of a file on the managed host that holds the configuration
        document. The C(get --json) line of a printer may serve as one.
      - To use a file on the controller, pass it as I(config) with
        C(lookup('file', ...) | from_json).
    type: path
  backup:
    description:
      - Keep, on the controller, the configuration document of each printer
        that the task changes, as it was before the writes, in a file of
        I(backup_dir) named after the managed host, the printer and the time
        (C(backups/pos-0142-1/tcp_192.0.2.10_9100.2026-12-25@06:00:00.json)).
        The file is a document that the module takes back as I(src) or
        I(config), to undo the change.
      - The printers are read with C(autocutctl get) before the writes, in the
        same task, because what apply reports gives the document after and the
        fields it changed, not the whole document before. A printer that
        cannot be read then gets no write.
      - Nothing is kept in check mode, nor for a printer that was not changed.
    type: bool
    version_added: 2.0.0
    default: false
  backup_dir:
    description:
      - The folder on the controller that holds the backups, a folder per
        managed host in it; a relative path is taken from the playbook's
        folder. The C(backups) folder beside the playbook when not given.
    type: path
    version_added: 2.0.0
  state:
    description:
      - C(present) puts the printer in the state of the document.
    type: str
    choices: [present]
    default: present
notes:
  - Supports check mode and diff mode. Diff mode reads each printer once more
    before the writes (C(autocutctl get)), for the document before.
  - C(changed) means a write was made to the printer. A task that fails after
    some writes were made reports C(changed) too, with the fields already
    changed in I(changes); so does one that fails or is interrupted during a
    write and then cannot read the printer back (the fields at risk in
    I(at_risk)), or whose autocutctl apply ends without an outcome that can be
    read, as what was changed is not known then.
  - A logo that a write cleared and that was still to be written again when
    the task failed is named in I(cleared) with its value, and in the message.
seealso:
  - module: autocut.printer.autocut_printer_info
'''

EXAMPLES = r'''
- name: The receipt printer cuts and prints the chain's logos
  autocut.printer.autocut_printer:
    port: serial:/dev/ttyUSB0
    config:
      schema: 1
      cutSetting: 258
      top: {keyCode1: 65, keyCode2: 66, alignment: 1, lineCount: 2}
      bottom: null
      extended41: true

- name: Only setting 100 changes; the logos stay as the printer has them
  autocut.printer.autocut_printer:
    port: tcp://192.0.2.10
    config: {schema: 1, cutSetting: 3}
    timeout: 1.5s

- name: The document from a file on the controller, for every printer of the host at once
  autocut.printer.autocut_printer:
    printers: "{{ receipt_printer_ports }}"
    config: "{{ lookup('file', 'receipt-printer.json') | from_json }}"
    backup: true

- name: The printers of the host's ports file, named
  autocut.printer.autocut_printer:
    ports_file: /etc/autocut/printers.txt
    config: {schema: 1, cutSetting: 258}
  register: receipt_printers

- name: Report each printer
  ansible.builtin.debug:
    msg: "{{ item.key }}: {{ 'changed' if item.value.changed else 'as desired' }}"
  loop: "{{ receipt_printers.printers | dict2items }}"

- name: The document from a file on the managed host
  autocut.printer.autocut_printer:
    port: usb:/dev/usb/lp0
    src: /etc/receipt-printer.json
    autocutctl: /opt/autocut/bin/autocutctl
'''

RETURN = r'''
port:
  description: The printer's address, as given.
  returned: with I(port); in each printer's result of I(printers)
  type: str
  sample: serial:/dev/ttyUSB0
printers:
  description:
    - With I(printers) or I(ports_file), each printer's result by its name, or
      its address when it has none, in the order given. Each holds the keys
      that a task with I(port) returns (I(port), I(changes), I(configuration),
      I(plan), I(result), I(code), I(backup_file), ...), with I(changed),
      I(failed) and, for a failure, I(msg).
  returned: with I(printers) or I(ports_file)
  type: dict
  sample:
    kitchen: {port: "tcp://192.0.2.10", changed: true, failed: false, result: RESULT_OK, code: 1,
              changes: [{field: cutSetting, before: 0, after: 258}]}
    bar: {port: "serial:/dev/ttyUSB0", changed: false, failed: true, result: ERR_PORT_60, code: -60, rc: 1,
          msg: "serial:/dev/ttyUSB0: the port could not be opened or is not open: cannot open /dev/ttyUSB0: No such
                file or directory (ERR_PORT_60, -60)"}
backup_file:
  description: The file on the controller that holds the printer's document before the writes.
  returned: with I(backup), when the printer was changed; in each printer's result of I(printers)
  type: str
  sample: /srv/playbooks/backups/pos-0142-1/serial_dev_ttyUSB0.2026-12-25@06:00:00.json
changes:
  description:
    - The fields that differed, with the printer's value before and the value
      after. In check mode, the values the printer holds and those it would
      get; otherwise what was written, as read back.
    - On failure, the fields that were already changed.
  returned: always, but for a failure after which the printer could not be read back
    (what was changed is not known then, and the task reports C(changed))
  type: list
  elements: dict
  sample: [{field: top.alignment, before: 0, after: 1}, {field: cutSetting, before: 0, after: 258}]
configuration:
  description: The printer's configuration document as read back after the writes.
  returned: when not in check mode and the printer was read back
  type: dict
  sample:
    schema: 1
    cutSetting: 258
    top: {keyCode1: 65, keyCode2: 66, alignment: 1, lineCount: 2}
    bottom: null
    extended30: false
    extended40: false
    extended41: true
    extended42: false
    extended43: false
plan:
  description: The writes that would be made, in order, each with the fields it changes.
  returned: in check mode
  type: list
  elements: dict
  sample: [{operation: SetPaperCutPrintLogoSetting, changes: [top.alignment], sideEffects: [], settingMode: false,
            unit: 1}]
result:
  description: The name of the printer's result code (the result of the failure on failure).
  returned: when the printer was reached (each printer's, in I(printers))
  type: str
  sample: RESULT_OK
code:
  description: The printer's result code; 1 is success.
  returned: when the printer was reached
  type: int
  sample: 1
rc:
  description: autocutctl's exit code.
  returned: on failure
  type: int
  sample: 1
may_be_in_setting_mode:
  description: Whether a failed write may have left the printer in setting mode.
  returned: on failure of a write
  type: bool
  sample: false
at_risk:
  description:
    - The fields that writes may have changed when the printer was not read back
      after them (it stopped answering, or autocutctl was stopped at once). What
      was changed is not known then, and the task reports C(changed).
  returned: on failure of a write, when the printer was not read back
  type: list
  elements: str
  sample: [cutSetting, top, bottom]
cleared:
  description:
    - The fields a write cleared and a later write of the same unit was to put
      back, when that one did not run (the write of setting 100 clears both
      logos), each with the value it held before and the desired one, so that
      it can be written again. Read back, or, with I(at_risk), what may be so.
  returned: on failure of a write that left fields cleared
  type: list
  elements: dict
  sample: [{field: top, before: {keyCode1: 65, keyCode2: 66, alignment: 1, lineCount: 2},
            desired: {keyCode1: 65, keyCode2: 66, alignment: 1, lineCount: 2}}]
'''

import copy
import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.autocut.printer.plugins.module_utils.autocutctl import (
    COMMON_ARGUMENT_SPEC, COMMON_MUTUALLY_EXCLUSIVE, COMMON_REQUIRED_ONE_OF, EXIT_DIFFERS, EXIT_OK, Autocutctl,
    fleet_failed_silently, printer_failed, printer_key)


def field_changes(changes, before_key, after_key):
    return [dict(field=change['field'], before=change.get(before_key), after=change.get(after_key))
            for change in changes or []]


def with_changes(document, changes):
    """The document as it will be once `changes` are made: each change's
    field a path (cutSetting, top, top.alignment) into the nested document."""
    after = copy.deepcopy(document)
    for change in changes:
        path = change['field'].split('.')
        parent = after
        for part in path[:-1]:
            if not isinstance(parent.get(part), dict):
                parent[part] = {}
            parent = parent[part]
        parent[path[-1]] = change['after']
    return after


def document_diff(line, before, after, what):
    """Diff mode's whole documents, the printer's before and after (`what`:
    read back, or as planned), in the same nested form."""
    where = line['port'] if not line.get('name') else '%s (%s)' % (line['name'], line['port'])
    return dict(before=before, after=after, before_header='%s (printer)' % where,
                after_header='%s (%s)' % (where, what))


class Task(object):
    """The task's printers: their lines from autocutctl and their results."""

    def __init__(self, module):
        self.module = module
        self.tool = Autocutctl(module)
        if module.params['src'] is not None:
            self.document, self.data = module.params['src'], None
        else:
            self.document, self.data = '-', json.dumps(module.params['config'])
        self.backup = module.params['backup'] and not module.check_mode
        self.results = {}
        self.before = {}
        self.order = []

    def read_before(self):
        """Each printer's whole document before any write, for diff mode and
        backups: apply's outcome gives the document after and the changed
        fields, not the document before. A printer that cannot be read is
        written nothing: its backup could not be made."""
        rc, lines = self.tool.run(['get'])
        self.order = [printer_key(line) for line in lines]
        readable = []
        for line in lines:
            if printer_failed(rc, line, self.tool.single) or not isinstance(line.get('configuration'), dict):
                if self.tool.single:
                    self.tool.fail_printer(rc, line)
                msg, changed, fields = self.tool.failure(rc, line)
                self.results[printer_key(line)] = dict(fields, port=line['port'], failed=True, changed=changed,
                                                       msg=msg)
            else:
                self.before[printer_key(line)] = line['configuration']
                readable.append(line)
        if not self.tool.single and len(readable) < len(lines) and readable:
            self.tool.only(readable)
        return readable

    def check(self):
        # diff plans and reads only: nothing is written in check mode.
        rc, lines = self.tool.run(['diff', self.document], data=self.data, expected=(EXIT_OK, EXIT_DIFFERS),
                                  data_name='config')
        for line in lines:
            changes = field_changes(line.get('changes'), 'current', 'desired')
            key = printer_key(line)
            if printer_failed(rc, line, self.tool.single):
                if self.tool.single:
                    self.tool.fail_printer(rc, line)
                msg, changed, fields = self.tool.failure(rc, line)
                self.results[key] = dict(fields, port=line['port'], failed=True, changed=changed, msg=msg)
                continue
            if self.tool.single and (rc == EXIT_DIFFERS) != bool(line.get('differs')):
                self.module.fail_json(msg='%s: autocutctl exited with %d but says differs=%r'
                                          % (self.tool.port, rc, line.get('differs')), rc=rc)
            result = dict(changed=bool(line.get('differs')), port=line['port'], changes=changes,
                          plan=line.get('plan', []), result=line.get('result'), code=line.get('code'))
            if key in self.before:
                after = with_changes(self.before[key], changes)
                result['diff'] = document_diff(line, self.before[key], after, 'planned')
            self.results[key] = result
        return rc, lines

    def apply(self):
        rc, lines = self.tool.run(['apply', self.document], data=self.data, data_name='config', writes=True)
        for line in lines:
            key = printer_key(line)
            # What was changed is not known where a line lacks its changes, or names fields at risk.
            changes = None if line.get('changes') is None else field_changes(line['changes'], 'from', 'to')
            result = dict(port=line['port'], configuration=line.get('configuration'))
            if printer_failed(rc, line, self.tool.single):
                msg, changed, fields = self.tool.failure(rc, line, changes)
                result.update(fields, failed=True, changed=changed, msg=msg,
                              may_be_in_setting_mode=bool(line.get('mayBeInSettingMode')))
            elif line.get('outcome') not in ('changed', 'unchanged') or changes is None or line.get('atRisk'):
                unknown = changes is None or bool(line.get('atRisk'))
                msg = '%s: autocutctl reported the outcome %r%s' % (
                    line['port'], line.get('outcome'), '; what was changed is not known' if unknown else '')
                result.update(failed=True, changed=unknown or bool(changes), changes=changes, msg=msg, rc=rc)
            else:
                result.update(changed=line['outcome'] == 'changed' or bool(changes), changes=changes,
                              result=line.get('result'), code=line.get('code'))
            if key in self.before:
                if self.module._diff and isinstance(line.get('configuration'), dict):
                    result['diff'] = document_diff(line, self.before[key], line['configuration'], 'read back')
                if self.backup and result['changed']:
                    # The action plugin takes it to the controller, failed or not:
                    # a printer changed in part has a document before too.
                    result['backup_document'] = self.before[key]
            self.results[key] = result
        return rc, lines

    def finish(self, rc, lines):
        module = self.module
        if self.tool.single:
            result = self.results[printer_key(lines[0])]
            if result.pop('failed', False):
                module.fail_json(stderr=self.tool.stderr, **result)
            module.exit_json(**result)
        # In the order given, those that could not be read among the others.
        self.results = dict((key, self.results[key]) for key in self.order + [
            key for key in self.results if key not in self.order])
        for result in self.results.values():
            result.setdefault('failed', False)
        changed = any(result['changed'] for result in self.results.values())
        if any(result['failed'] for result in self.results.values()):
            self.tool.fail_fleet(self.results, changed)
        if fleet_failed_silently(rc, lines):
            module.fail_json(msg='autocutctl exited with %d but no printer failed' % rc, rc=rc, changed=changed,
                             printers=self.results)
        result = dict(changed=changed, printers=self.results)
        diffs = [printer['diff'] for printer in self.results.values() if 'diff' in printer]
        if diffs:
            result['diff'] = diffs
        module.exit_json(**result)


def main():
    argument_spec = dict(COMMON_ARGUMENT_SPEC)
    argument_spec.update(
        config=dict(type='dict'),
        src=dict(type='path'),
        state=dict(type='str', choices=['present'], default='present'),
        backup=dict(type='bool', default=False),
        backup_dir=dict(type='path'),
    )
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True,
                           mutually_exclusive=[('config', 'src')] + COMMON_MUTUALLY_EXCLUSIVE,
                           required_one_of=[('config', 'src')] + COMMON_REQUIRED_ONE_OF)
    task = Task(module)
    if (module._diff or task.backup) and not task.read_before():
        # No printer could be read: nothing to write.
        task.finish(EXIT_OK, [])
    rc, lines = task.check() if module.check_mode else task.apply()
    task.finish(rc, lines)


if __name__ == '__main__':
    main()
