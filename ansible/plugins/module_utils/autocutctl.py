# -*- coding: utf-8 -*-
"""Runs autocutctl for one printer and reads its JSON lines: what both
modules of the collection share."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import errno
import json
import os

# autocutctl's exit codes, the same for every subcommand.
EXIT_OK = 0
EXIT_PRINTER_FAILED = 1
EXIT_BAD_ARGUMENTS = 2
EXIT_DIFFERS = 3
EXIT_INTERRUPTED = 4

# The version of autocutctl's JSON lines that this collection reads.
JSON_SCHEMA = 1

# The options of every module: which printer, which tool, how long to wait.
COMMON_ARGUMENT_SPEC = dict(
    port=dict(type='str', required=True),
    timeout=dict(type='int'),
    autocutctl=dict(type='path', default='autocutctl'),
)


def first_paragraph(text):
    """The reason autocutctl gives, without the usage it may print after it."""
    return text.strip().split('\n\n')[0].strip()


class Autocutctl(object):
    """autocutctl on the managed host, run against the printer of the task."""

    def __init__(self, module):
        self.module = module
        self.port = module.params['port']
        self.path = self._find(module.params['autocutctl'])

    def _find(self, tool):
        if os.sep not in tool:
            return self.module.get_bin_path(tool, required=True)
        if not (os.path.isfile(tool) and os.access(tool, os.X_OK)):
            self.module.fail_json(msg='autocutctl: %s is not an executable file' % tool)
        return tool

    def run(self, arguments, data=None, expected=(EXIT_OK,), data_name='-', writes=False):
        """Runs one subcommand with --json and returns (exit code, the
        printer's line). Anything but a well-formed line for this printer
        and an exit code of `expected` or 1 fails the task. `data` goes to
        standard input; a refusal names it `data_name`, as the user knows it.
        `writes`: the subcommand may write, so output that cannot be read
        leaves what was changed unknown."""
        self.writes = writes
        command = [self.path, '--port', self.port, '--json']
        if self.module.params['timeout'] is not None:
            command += ['--timeout', str(self.module.params['timeout'])]
        command += arguments
        try:
            rc, out, err = self.module.run_command(command, data=data, handle_exceptions=False)
        except (OSError, IOError) as error:
            self._fail_to_run(error)
        self.stderr = err
        if rc == EXIT_BAD_ARGUMENTS:
            # A refused document or argument: nothing was sent to the printer.
            reason = first_paragraph(err or out) or 'autocutctl refused its arguments'
            if data is not None and reason.startswith('autocutctl: -: '):
                reason = 'autocutctl: %s: %s' % (data_name, reason[len('autocutctl: -: '):])
            self.module.fail_json(msg=reason, rc=rc, stderr=err, changed=False)
        if rc not in expected + (EXIT_PRINTER_FAILED, EXIT_INTERRUPTED):
            reason = 'autocutctl ended with exit code %d' % rc
            if err.strip():
                reason += ': ' + first_paragraph(err)
            self._fail_output(reason, rc, out)
        return rc, self._printer_line(rc, out)

    def _fail_to_run(self, error):
        """autocutctl could not be started, or the document could not be
        handed to it. Once it has started (a broken pipe: it stopped reading
        its input), a write may have been made and its outcome is lost."""
        self.stderr = ''
        if error.errno in (errno.ENOENT, errno.EACCES, errno.ENOEXEC, errno.E2BIG):
            self.module.fail_json(msg='autocutctl could not be started: %s' % error, changed=False)
        if error.errno == errno.EPIPE:
            reason = 'autocutctl stopped reading the document before it was handed over (%s)' % error
        else:
            reason = 'autocutctl could not be run to the end: %s' % error
        self._fail_output(reason, None, '')

    def _fail_output(self, reason, rc, out):
        if self.writes:
            reason += '; what was changed is not known'
        self.module.fail_json(msg=reason, rc=rc, stdout=out, stderr=self.stderr, changed=self.writes)

    def _printer_line(self, rc, out):
        lines = []
        for text in out.splitlines():
            if not text.strip():
                continue
            try:
                lines.append(json.loads(text))
            except ValueError:
                self._fail_output('autocutctl printed a line that is not JSON: %s' % text, rc, out)
        printers = [line for line in lines if isinstance(line, dict) and 'summary' not in line]
        if len(printers) != 1:
            self._fail_output('autocutctl printed %d outcomes for %s, not one' % (len(printers), self.port), rc, out)
        line = printers[0]
        if line.get('schema') != JSON_SCHEMA:
            self._fail_output('autocutctl printed JSON of schema %r; this collection reads schema %d'
                              % (line.get('schema'), JSON_SCHEMA), rc, out)
        return line

    def fail_printer(self, rc, line, changes=(), **extra):
        """Fails the task with the tool's message and the printer's result
        code, and with what was already changed, so that nothing is lost.
        What was changed is not known when `changes` is None (a write was
        begun and the line gives no changes) or the line names fields at risk
        (the printer was not read back after writes): the task then reports
        changed, as a write may have been made. Fields that a write cleared
        and another was to write back are named with the values to restore."""
        message = line.get('message') or first_paragraph(self.stderr) or 'autocutctl exited with %d' % rc
        msg = '%s: %s' % (self.port, message)
        if line.get('result') is not None:
            # The tool's own results (INTERRUPTED, NOT_CONFIRMED) carry no code of the library.
            code = line.get('code')
            msg += ' (%s)' % line['result'] if code is None else ' (%s, %s)' % (line['result'], code)
        if rc == EXIT_INTERRUPTED or line.get('outcome') == 'interrupted':
            msg += '; interrupted before the printer reached the desired state'
        at_risk = [str(field) for field in line.get('atRisk') or []]
        if changes is None:
            msg += '; what was changed is not known: the printer could not be read back'
        elif at_risk:
            msg += '; what was changed is not known: the printer was not read back; may have been changed: '
            msg += ', '.join(at_risk)
        elif changes:
            msg += '; already changed: ' + ', '.join(change['field'] for change in changes)
        cleared = [change for change in line.get('cleared') or [] if isinstance(change, dict)]
        if cleared:
            msg += '; %s, to be written again: %s' % (
                'may have been left cleared' if changes is None or at_risk else 'left cleared',
                ', '.join('%s (was %s)' % (change.get('field'), json.dumps(change.get('from'), sort_keys=True))
                          for change in cleared))
        # Where nothing was written, every field asked for is unmet: that says nothing new.
        if line.get('unmet') and (changes is None or changes or at_risk or cleared):
            msg += '; still not as desired: ' + ', '.join(str(field) for field in line['unmet'])
        if line.get('mayBeInSettingMode'):
            msg += '; the printer may still be in setting mode'
        # Not read back: the fields at risk stand for the changes, which are not known.
        if changes is not None and not at_risk:
            extra['changes'] = list(changes)
        if at_risk:
            extra['at_risk'] = at_risk
        if cleared:
            extra['cleared'] = [dict(field=change.get('field'), before=change.get('from'), desired=change.get('to'))
                                for change in cleared]
        self.module.fail_json(msg=msg, rc=rc, result=line.get('result'), code=line.get('code'),
                              changed=changes is None or bool(changes) or bool(at_risk), stderr=self.stderr,
                              **extra)


def printer_failed(rc, line):
    """Whether the printer's line or the exit code says it failed; either one
    is enough, so that no failure is reported as success."""
    return (rc in (EXIT_PRINTER_FAILED, EXIT_INTERRUPTED) or line.get('code') != 1
            or line.get('outcome') in ('failed', 'interrupted'))
