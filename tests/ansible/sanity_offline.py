"""ansible-test sanity without the network: each test's virtual environment
is made over Debian's packages (python3-voluptuous, pylint, pycodestyle,
yamllint) where ansible-test would pip-install pinned versions from PyPI.

Usage: sanity_offline.py SANITY-ARGUMENTS... (run from the collection's root)
"""
import sys

# pylint: disable=protected-access
from ansible_test._internal.commands import sanity

_make_virtual_environment = sanity.create_virtual_environment


def _over_system_packages(args, python, path, system_site_packages=False, pip=False):
    del system_site_packages
    return _make_virtual_environment(args, python, path, system_site_packages=True, pip=pip)


sanity.create_virtual_environment = _over_system_packages
sanity.run_pip = lambda *arguments, **options: None

from ansible_test._internal import main  # noqa: E402

main(['ansible-test', 'sanity'] + sys.argv[1:])
