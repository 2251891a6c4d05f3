#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: autocut_printer_info
short_description: Reads a receipt printer's automatic paper-cut configuration
description:
  - Reads the automatic paper-cut configuration of one receipt printer on the
    managed host with C(autocutctl get) and returns it as a configuration
    document, for templates, reports and assertions.
  - The returned document can be given back to M(autocut.printer.autocut_printer)
    as its I(config), to copy one printer's configuration to others.
  - Nothing is written to the printer; a printer that cannot be read fails the
    task with autocutctl's message and the printer's result code.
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
'''

RETURN = r'''
port:
  description: The printer's address, as given.
  returned: always
  type: str
  sample: serial:/dev/ttyUSB0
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
    COMMON_ARGUMENT_SPEC, Autocutctl, printer_failed)


def main():
    module = AnsibleModule(argument_spec=dict(COMMON_ARGUMENT_SPEC), supports_check_mode=True)
    tool = Autocutctl(module)
    rc, line = tool.run(['get'])
    if printer_failed(rc, line):
        tool.fail_printer(rc, line)
    if not isinstance(line.get('configuration'), dict):
        module.fail_json(msg='%s: autocutctl printed no configuration' % tool.port, rc=rc)
    result = dict(changed=False, port=tool.port, configuration=line['configuration'],
                  result=line.get('result'), code=line.get('code'))
    if line.get('name') is not None:
        result['name'] = line['name']
    module.exit_json(**result)


if __name__ == '__main__':
    main()
