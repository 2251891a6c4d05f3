# -*- coding: utf-8 -*-
"""Runs autocutctl for the printers of a task, one printer or a fleet in one
invocation, and reads its JSON lines: what both modules of the collection
share."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import errno
import json
import os
import re
import tempfile

# autocutctl's exit codes, the same for every subcommand.
EXIT_OK = 0
EXIT_PRINTER_FAILED = 1
EXIT_BAD_ARGUMENTS = 2
EXIT_DIFFERS = 3
EXIT_INTERRUPTED = 4

# The version of autocutctl's JSON lines that this collection reads.
JSON_SCHEMA = 1

# The options of every module: which printers, which tool, how long to wait.
COMMON_ARGUMENT_SPEC = dict(
    port=dict(type='str'),
    printers=dict(type='list', elements='raw'),
    ports_file=dict(type='path'),
    timeout=dict(type='raw'),
    autocutctl=dict(type='path', default='autocutctl'),
)
PRINTER_OPTIONS = ('port', 'printers', 'ports_file')
COMMON_MUTUALLY_EXCLUSIVE = [PRINTER_OPTIONS]
COMMON_REQUIRED_ONE_OF = [PRINTER_OPTIONS]

# autocutctl's own bounds for --timeout, in milliseconds.
TIMEOUT_MS_MIN = 1
TIMEOUT_MS_MAX = 600000
_TIMEOUT = re.compile(r'^\s*([0-9]+(?:\.[0-9]*)?|\.[0-9]+)\s*(ms|s)?\s*$')


def timeout_ms(value):
    """Seconds (a number, or a string "3", "1.5s", "500ms") as autocutctl's
    whole milliseconds; ValueError with the reason for anything else."""
    if isinstance(value, bool):
        raise ValueError('timeout: expected seconds (3, 1.5) or a duration (500ms, 3s), not "%s"' % value)
    if isinstance(value, (int, float)):
        milliseconds = value * 1000.0
    else:
        match = _TIMEOUT.match(str(value))
        if not match:
            raise ValueError('timeout: expected seconds (3, 1.5) or a duration (500ms, 3s), not "%s"' % value)
        milliseconds = float(match.group(1)) * (1.0 if match.group(2) == 'ms' else 1000.0)
    whole = int(round(milliseconds))
    if abs(milliseconds - whole) > 1e-6:
        raise ValueError('timeout: %s is not a whole number of milliseconds' % value)
    if not TIMEOUT_MS_MIN <= whole <= TIMEOUT_MS_MAX:
        raise ValueError('timeout: %s is out of range: from 1ms to 600s' % value)
    return whole


def first_paragraph(text):
    """The reason autocutctl gives, without the usage it may print after it."""
    return text.strip().split('\n\n')[0].strip()


def printer_key(line):
    """A printer's key in a fleet's results: its name, else its address."""
    return line.get('name') or line.get('port')


def _ports_file_word(what, text):
    """A name or an address as one word of a ports file line."""
    if not isinstance(text, str) or not text:
        return 'the %s must be a non-empty string, not %r' % (what, text)
    if re.search(r'[\s#]', text) or re.search(u'[\x00-\x1f\x7f\x80-\x9f]', text):
        return 'the %s %r holds a space, a "#" or a control character' % (what, text)
    return None


def fleet_entries(printers):
    """The printers option, addresses or {name, port} items, as (name,
    address) pairs; ValueError with the reason for a bad item."""
    entries = []
    for index, item in enumerate(printers):
        where = 'printers[%d]' % index
        if isinstance(item, dict):
            unknown = sorted(set(item) - set(('name', 'port')))
            if unknown or 'port' not in item:
                raise ValueError('%s: expected an address or {name, port}, not %s' % (where, json.dumps(item)))
            name, address = item.get('name'), item['port']
            problem = _ports_file_word('port', address) or (name is not None and _ports_file_word('name', name))
        else:
            name, address = None, item
            problem = _ports_file_word('port', address)
        if problem:
            raise ValueError('%s: %s' % (where, problem))
        entries.append((name, address))
    if not entries:
        raise ValueError('printers: the list is empty')
    return entries


class Autocutctl(object):
    """autocutctl on the managed host, run against the printers of the task:
    `single` when the task names one printer by `port`."""

    def __init__(self, module):
        self.module = module
        params = module.params
        self.path = self._find(params['autocutctl'])
        self.timeout = None
        if params['timeout'] is not None:
            try:
                self.timeout = timeout_ms(params['timeout'])
            except ValueError as error:
                module.fail_json(msg=str(error), changed=False)
        self.single = params['port'] is not None
        self.port = params['port']
        self.temporary = []
        if self.single:
            self.printers = ['--port', self.port]
        elif params['ports_file'] is not None:
            self.printers = ['--ports-file', params['ports_file']]
        else:
            try:
                entries = fleet_entries(params['printers'])
            except ValueError as error:
                module.fail_json(msg=str(error), changed=False)
            self.printers = ['--ports-file', self.ports_file(entries)]
        self.expected_count = 1 if self.single else (
            len(params['printers']) if params['printers'] is not None else None)

    def _find(self, tool):
        if os.sep not in tool:
            return self.module.get_bin_path(tool, required=True)
        if not (os.path.isfile(tool) and os.access(tool, os.X_OK)):
            self.module.fail_json(msg='autocutctl: %s is not an executable file' % tool)
        return tool

    def ports_file(self, entries):
        """A temporary ports file of (name, address) pairs, removed when the
        module ends (and with the module's temporary folder in any case)."""
        handle, path = tempfile.mkstemp(prefix='autocut-ports-', suffix='.txt', dir=self.module.tmpdir)
        with os.fdopen(handle, 'w') as out:
            for name, address in entries:
                out.write('%s %s\n' % (name, address) if name else '%s\n' % address)
        self.temporary.append(path)
        self.module.add_cleanup_file(path)
        return path

    def only(self, lines):
        """Runs the next subcommands on these printers alone (of a fleet)."""
        self.printers = ['--ports-file', self.ports_file([(line.get('name'), line['port']) for line in lines])]
        self.expected_count = len(lines)

    def run(self, arguments, data=None, expected=(EXIT_OK,), data_name='-', writes=False):
        """Runs one subcommand with --json and returns (exit code, the
        printers' lines in order). Anything but well-formed lines, one per
        printer, and an exit code of `expected` or 1 fails the task. `data`
        goes to standard input; a refusal names it `data_name`, as the user
        knows it. `writes`: the subcommand may write, so output that cannot
        be read leaves what was changed unknown."""
        self.writes = writes
        command = [self.path] + self.printers + ['--json']
        if self.timeout is not None:
            command += ['--timeout', '%dms' % self.timeout]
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
            if self.temporary:
                # The temporary ports file has a line per item of printers, in order.
                reason = re.sub(r'(ports file )?%s:([0-9]+)' % re.escape(self.temporary[0]),
                                lambda match: 'printers[%d]' % (int(match.group(2)) - 1), reason)
            self.module.fail_json(msg=reason, rc=rc, stderr=err, changed=False)
        if rc not in expected + (EXIT_PRINTER_FAILED, EXIT_INTERRUPTED):
            reason = 'autocutctl ended with exit code %d' % rc
            if err.strip():
                reason += ': ' + first_paragraph(err)
            self._fail_output(reason, rc, out)
        return rc, self._printer_lines(rc, out)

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

    def _printer_lines(self, rc, out):
        lines = []
        for text in out.splitlines():
            if not text.strip():
                continue
            try:
                lines.append(json.loads(text))
            except ValueError:
                self._fail_output('autocutctl printed a line that is not JSON: %s' % text, rc, out)
        printers = [line for line in lines if isinstance(line, dict) and 'summary' not in line]
        summaries = [line['summary'] for line in lines if isinstance(line, dict) and 'summary' in line]
        expected = self.expected_count
        if expected is None and summaries and isinstance(summaries[-1], dict):
            expected = summaries[-1].get('printers')
        if not printers or (expected is not None and len(printers) != expected):
            self._fail_output('autocutctl printed %d outcomes for %s, not %s' % (
                len(printers), self.port or 'the printers', 'one' if self.single else expected or 'one or more'),
                rc, out)
        for line in printers:
            if line.get('schema') != JSON_SCHEMA:
                self._fail_output('autocutctl printed JSON of schema %r; this collection reads schema %d'
                                  % (line.get('schema'), JSON_SCHEMA), rc, out)
            if not isinstance(line.get('port'), str):
                self._fail_output('autocutctl printed an outcome without its port', rc, out)
        keys = [printer_key(line) for line in printers]
        if len(set(keys)) != len(keys):
            self._fail_output('autocutctl printed two outcomes for one printer', rc, out)
        return printers

    def failure(self, rc, line, changes=()):
        """The message and the fields of a printer's failure: the tool's
        message, the port's own reason, the printer's result code, and what
        was already changed, so that nothing is lost. What was changed is not
        known when `changes` is None (a write was begun and the line gives no
        changes) or the line names fields at risk (the printer was not read
        back after writes): it then counts as changed, as a write may have
        been made. Fields that a write cleared and another was to write back
        are named with the values to restore. Returns (msg, changed, fields)."""
        message = line.get('message') or first_paragraph(self.stderr) or 'autocutctl exited with %d' % rc
        if line.get('detail') and line['detail'] not in message:
            message += ': ' + line['detail']
        msg = '%s: %s' % (line.get('port') or self.port, message)
        if line.get('result') is not None:
            # The tool's own results (INTERRUPTED, NOT_CONFIRMED) carry no code of the library.
            code = line.get('code')
            msg += ' (%s)' % line['result'] if code is None else ' (%s, %s)' % (line['result'], code)
        if rc == EXIT_INTERRUPTED and self.single or line.get('outcome') == 'interrupted':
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
        fields = dict(rc=rc, result=line.get('result'), code=line.get('code'))
        # Not read back: the fields at risk stand for the changes, which are not known.
        if changes is not None and not at_risk:
            fields['changes'] = list(changes)
        if at_risk:
            fields['at_risk'] = at_risk
        if cleared:
            fields['cleared'] = [dict(field=change.get('field'), before=change.get('from'), desired=change.get('to'))
                                 for change in cleared]
        return msg, changes is None or bool(changes) or bool(at_risk), fields

    def fail_printer(self, rc, line, changes=(), **extra):
        """Fails the task with one printer's failure (see failure)."""
        msg, changed, fields = self.failure(rc, line, changes)
        fields.update(extra)
        self.module.fail_json(msg=msg, changed=changed, stderr=self.stderr, **fields)

    def fail_fleet(self, results, changed):
        """Fails the task for the printers of a fleet that failed, each with
        its message; `results` keeps every printer's outcome."""
        failed = [(key, result['msg']) for key, result in results.items() if result.get('failed')]
        msg = '%d of %d printers failed: %s' % (len(failed), len(results),
                                                '; '.join('%s: %s' % item for item in failed))
        self.module.fail_json(msg=msg, changed=changed, printers=results, stderr=self.stderr)


def printer_failed(rc, line, single=True):
    """Whether the printer's line, or for a lone printer the exit code, says
    it failed; either one is enough, so that no failure is reported as
    success. A fleet's exit code speaks for all of its printers."""
    return ((single and rc in (EXIT_PRINTER_FAILED, EXIT_INTERRUPTED)) or line.get('code') != 1
            or line.get('outcome') in ('failed', 'interrupted'))


def fleet_failed_silently(rc, lines):
    """A fleet's exit code says a printer failed while no line does."""
    return rc in (EXIT_PRINTER_FAILED, EXIT_INTERRUPTED) and not any(
        printer_failed(rc, line, single=False) for line in lines)
