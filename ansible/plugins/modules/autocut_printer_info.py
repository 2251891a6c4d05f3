#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: autocut_printer_info
short_description: Reads a receipt printer's automatic paper-cut configuration
description:
  - Reads the automatic paper-cut configuration of a receipt printer on the
    managed host, or of several in one run (I(printers), I(ports_file)), with C(autocutctl get) and returns it as a configuration
    document, for templates, reports and assertions.
  - The returned document can be given back to M(autocut.printer.autocut_printer)
    as its I(config), to copy one printer's configuration to others.
  - Nothing is written to the printer; a printer that cannot be read fails the
    task with autocutctl's message, the port's own reason and the printer's
    result code. Of several printers, those read are returned still, and the
    task fails with each failure's message.
version_added: 1.0.0
author:
  - autocut developers !UNKNOWN
extends_documentation_fragment:
  - autocut.printer.autocutctl
options: {}
notes:
  - Supports check mode; it reads in check mode too.
seealso:
  - module: autocut.printer.autocut_printer
'''

EXAMPLES = r'''
- name: Read the receipt printer
  autocut.printer.autocut_printer_info:
    port: serial:/dev/ttyUSB0
  register: receipt_printer

- name: Report setting 100 and the top logo
  ansible.builtin.debug:
    msg: "setting 100 is {{ receipt_printer.configuration.cutSetting }}, top logo {{ receipt_printer.configuration.top }}"

- name: The store's printer as the reference printer is
  autocut.printer.autocut_printer:
    port: serial:/dev/ttyUSB0
    config: "{{ hostvars['reference-pos'].receipt_printer.configuration }}"

- name: Read every printer of the host's ports file at once
  autocut.printer.autocut_printer_info:
    ports_file: /etc/autocut/printers.txt
    timeout: 500ms
  register: receipt_printers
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
      its address when it has none; the keys a task with I(port) returns,
      with I(failed) and, for a failure, I(msg).
  returned: with I(printers) or I(ports_file)
  type: dict
  sample:
    kitchen:
      port: "tcp://192.0.2.10"
      name: kitchen
      failed: false
      changed: false
      result: RESULT_OK
      code: 1
      configuration: {schema: 1, cutSetting: 258, top: null, bottom: null, extended30: false, extended40: false,
                      extended41: true, extended42: false, extended43: false}
name:
  description: The printer's name, when autocutctl knows one.
  returned: when autocutctl names the printer
  type: str
  sample: front-counter
configuration:
  description: The printer's whole configuration document, every field present.
  returned: success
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
result:
  description: The name of the printer's result code.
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
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.autocut.printer.plugins.module_utils.autocutctl import (
    COMMON_ARGUMENT_SPEC, COMMON_MUTUALLY_EXCLUSIVE, COMMON_REQUIRED_ONE_OF, Autocutctl, fleet_failed_silently,
    printer_failed, printer_key)


def main():
    module = AnsibleModule(argument_spec=dict(COMMON_ARGUMENT_SPEC), supports_check_mode=True,
                           mutually_exclusive=COMMON_MUTUALLY_EXCLUSIVE, required_one_of=COMMON_REQUIRED_ONE_OF)
    tool = Autocutctl(module)
    rc, lines = tool.run(['get'])
    results = {}
    for line in lines:
        if printer_failed(rc, line, tool.single):
            if tool.single:
                tool.fail_printer(rc, line)
            msg, changed, fields = tool.failure(rc, line)
            results[printer_key(line)] = dict(fields, port=line['port'], failed=True, changed=changed, msg=msg)
            continue
        if not isinstance(line.get('configuration'), dict):
            if tool.single:
                module.fail_json(msg='%s: autocutctl printed no configuration' % tool.port, rc=rc)
            results[printer_key(line)] = dict(port=line['port'], failed=True, changed=False, rc=rc,
                                              msg='%s: autocutctl printed no configuration' % line['port'])
            continue
        result = dict(changed=False, failed=False, port=line['port'], configuration=line['configuration'],
                      result=line.get('result'), code=line.get('code'))
        if line.get('name') is not None:
            result['name'] = line['name']
        results[printer_key(line)] = result
    if tool.single:
        result = results[printer_key(lines[0])]
        del result['failed']
        module.exit_json(**result)
    if any(result['failed'] for result in results.values()):
        tool.fail_fleet(results, False)
    if fleet_failed_silently(rc, lines):
        module.fail_json(msg='autocutctl exited with %d but no printer failed' % rc, rc=rc, printers=results)
    module.exit_json(changed=False, printers=results)


if __name__ == '__main__':
    main()
