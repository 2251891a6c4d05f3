# -*- coding: utf-8 -*-
"""autocut_printer on the controller's side: runs the module on the managed
host, then keeps on the controller the backups of the printers it changed."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import errno
import json
import os
import re
import time

from ansible.module_utils.common.text.converters import to_native
from ansible.plugins.action import ActionBase


def backup_name(printer):
    """A file name for a printer's name or address: each run of characters
    other than letters, digits, '.', '-' and '_' becomes one '_'."""
    return re.sub(r'[^A-Za-z0-9._-]+', '_', printer).strip('_.') or 'printer'


def write_backup(folder, printer, document):
    """Writes `document` as a new file of `folder`, named after the printer
    and the time, never over another one. Returns its path."""
    os.makedirs(folder, exist_ok=True)
    stem = os.path.join(folder, '%s.%s' % (backup_name(printer), time.strftime('%Y-%m-%d@%H:%M:%S')))
    text = json.dumps(document, indent=2) + '\n'
    for attempt in range(1000):
        path = '%s%s.json' % (stem, '' if attempt == 0 else '~%d' % attempt)
        try:
            handle = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        except OSError as error:
            if error.errno == errno.EEXIST:
                continue
            raise
        with os.fdopen(handle, 'w') as out:
            out.write(text)
            out.flush()
            os.fsync(out.fileno())
        return path
    raise OSError(errno.EEXIST, 'every name is taken', stem)


class ActionModule(ActionBase):

    TRANSFERS_FILES = False

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        args = dict(self._task.args)
        backup_dir = args.pop('backup_dir', None)
        folder = self._loader.path_dwim(backup_dir) if backup_dir else os.path.join(
            self._loader.get_basedir(), 'backups')
        # A folder per managed host: printer names and addresses repeat from host to host.
        folder = os.path.join(folder, backup_name((task_vars or {}).get('inventory_hostname', 'host')))
        result.update(self._execute_module(module_name='autocut.printer.autocut_printer', module_args=args,
                                           task_vars=task_vars))
        printers = result.get('printers') if isinstance(result.get('printers'), dict) else {}
        unsaved = []
        for key, printer in [(result.get('port'), result)] + list(printers.items()):
            if not isinstance(printer, dict) or 'backup_document' not in printer:
                continue
            try:
                printer['backup_file'] = write_backup(folder, key or 'printer', printer['backup_document'])
            except (OSError, IOError) as error:
                # The document before stays in the result, so that it is not lost.
                unsaved.append('the backup of %s could not be written in %s: %s' % (key, folder, to_native(error)))
                continue
            del printer['backup_document']
        if unsaved:
            result['failed'] = True
            result['msg'] = '; '.join(([result['msg']] if result.get('msg') else []) + unsaved +
                                      ['the documents before are in backup_document'])
        return result
