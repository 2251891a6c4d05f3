#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: autocut_printer
short_description: Puts a receipt printer's automatic paper-cut configuration in the desired state
description:
  - Brings the automatic paper-cut configuration of one receipt printer on the
    managed host (customized setting 100, the top and bottom logos and the five
    extended items) to the state a configuration document describes, with
    C(autocutctl apply).
  - The printer is read first and only the writes that reach the document are
    made; the printer is then read back and compared with the document. A
    printer already as the document says gets no write and the task reports
    C(ok), not C(changed).
  - In check mode the module runs C(autocutctl diff) instead, reports
    C(changed) when the printer differs from the document, and sends no write.
  - In diff mode the fields that differ are shown, before (the printer) and
    after (the document).
  - A printer that cannot be read or written, a write that is not confirmed by
    reading back, and a refused document fail the task with autocutctl's
    message and the printer's result code.
  - To configure several printers of one host, loop over their ports.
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
  state:
    description:
      - C(present) puts the printer in the state of the document.
    type: str
    choices: [present]
    default: present
notes:
  - Supports check mode and diff mode.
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
    timeout: 5000

- name: The document from a file on the controller, for every printer of the host
  autocut.printer.autocut_printer:
    port: "{{ item }}"
    config: "{{ lookup('file', 'receipt-printer.json') | from_json }}"
  loop: "{{ receipt_printer_ports }}"

- name: The document from a file on the managed host
  autocut.printer.autocut_printer:
    port: usb:/dev/usb/lp0
    src: /etc/receipt-printer.json
    autocutctl: /opt/autocut/bin/autocutctl
'''

RETURN = r'''
port:
  description: The printer's address, as given.
  returned: always
  type: str
  sample: serial:/dev/ttyUSB0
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
  returned: when the printer was reached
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

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.autocut.printer.plugins.module_utils.autocutctl import (
    COMMON_ARGUMENT_SPEC, EXIT_DIFFERS, EXIT_OK, Autocutctl, printer_failed)


def field_changes(changes, before_key, after_key):
    return [dict(field=change['field'], before=change.get(before_key), after=change.get(after_key))
            for change in changes or []]


def fields_diff(port, changes):
    return dict(before=dict((change['field'], change['before']) for change in changes),
                after=dict((change['field'], change['after']) for change in changes),
                before_header='%s (printer)' % port, after_header='%s (document)' % port)


def main():
    argument_spec = dict(COMMON_ARGUMENT_SPEC)
    argument_spec.update(
        config=dict(type='dict'),
        src=dict(type='path'),
        state=dict(type='str', choices=['present'], default='present'),
    )
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True,
                           mutually_exclusive=[('config', 'src')], required_one_of=[('config', 'src')])
    tool = Autocutctl(module)
    if module.params['src'] is not None:
        document, data = module.params['src'], None
    else:
        document, data = '-', json.dumps(module.params['config'])

    if module.check_mode:
        # diff plans and reads only: nothing is written in check mode.
        rc, line = tool.run(['diff', document], data=data, expected=(EXIT_OK, EXIT_DIFFERS), data_name='config')
        changes = field_changes(line.get('changes'), 'current', 'desired')
        if printer_failed(rc, line):
            tool.fail_printer(rc, line)
        if (rc == EXIT_DIFFERS) != bool(line.get('differs')):
            module.fail_json(msg='%s: autocutctl exited with %d but says differs=%r'
                                 % (tool.port, rc, line.get('differs')), rc=rc)
        result = dict(changed=bool(line.get('differs')), port=tool.port, changes=changes,
                      plan=line.get('plan', []), result=line.get('result'), code=line.get('code'))
    else:
        rc, line = tool.run(['apply', document], data=data, data_name='config', writes=True)
        # What was changed is not known where a line lacks its changes, or names fields at risk.
        changes = None if line.get('changes') is None else field_changes(line['changes'], 'from', 'to')
        if printer_failed(rc, line):
            tool.fail_printer(rc, line, changes, configuration=line.get('configuration'),
                              may_be_in_setting_mode=bool(line.get('mayBeInSettingMode')))
        if line.get('outcome') not in ('changed', 'unchanged') or changes is None or line.get('atRisk'):
            unknown = changes is None or bool(line.get('atRisk'))
            module.fail_json(msg='%s: autocutctl reported the outcome %r%s' % (
                tool.port, line.get('outcome'), '; what was changed is not known' if unknown else ''),
                rc=rc, changed=unknown or bool(changes), changes=changes)
        result = dict(changed=line['outcome'] == 'changed' or bool(changes), port=tool.port, changes=changes,
                      configuration=line.get('configuration'), result=line.get('result'), code=line.get('code'))
    if module._diff:
        result['diff'] = fields_diff(tool.port, changes)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
