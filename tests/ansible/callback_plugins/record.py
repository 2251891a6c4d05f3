"""Keeps each task's result per host and the recap, as JSON in the file that
AUTOCUT_PLAYBOOK_RECORD names, for the tests to read (ansible-core has no
JSON callback of its own)."""
import json
import os

from ansible.plugins.callback import CallbackBase

DOCUMENTATION = '''
name: record
type: aggregate
short_description: each task's result per host and the recap, as JSON in a file
description:
  - Writes the file that the environment variable AUTOCUT_PLAYBOOK_RECORD names.
'''


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = 'aggregate'
    CALLBACK_NAME = 'record'
    CALLBACK_NEEDS_ENABLED = True

    def __init__(self):
        super().__init__()
        self.tasks = []

    def v2_playbook_on_task_start(self, task, is_conditional):
        self.tasks.append({'name': task.get_name(), 'hosts': {}})

    def _keep(self, result):
        self.tasks[-1]['hosts'][result._host.get_name()] = result._result  # pylint: disable=protected-access

    def v2_runner_on_ok(self, result):
        self._keep(result)

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._keep(result)

    def v2_runner_on_skipped(self, result):
        self._keep(result)

    def v2_runner_on_unreachable(self, result):
        self._keep(result)

    def v2_playbook_on_stats(self, stats):
        recap = {host: stats.summarize(host) for host in stats.processed}
        with open(os.environ['AUTOCUT_PLAYBOOK_RECORD'], 'w', encoding='utf-8') as record:
            json.dump({'tasks': self.tasks, 'stats': recap}, record, default=str)
