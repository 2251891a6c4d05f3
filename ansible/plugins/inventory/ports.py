# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
name: ports
short_description: The printers of an autocutctl ports file as inventory hosts
version_added: 2.0.0
author:
  - autocut developers !UNKNOWN
description:
  - Reads a ports file, the inventory of printers that autocutctl's
    C(--ports-file) reads, on the controller, and makes each printer a host
    whose C(autocut_port) is its address, for playbooks that drive printers
    from the controller or from one computer, a printer per host.
  - "The file has a printer a line, C([NAME] ADDRESS): C(#) starts a comment
    anywhere on a line, blank lines are skipped, a UTF-8 byte-order mark at
    the start is skipped; a name has no spaces and is given once, and a name
    or an address holding a control character is refused. A bad line fails
    the inventory source with the file, the line number and the reason."
  - The plugin checks that each address has a scheme autocutctl knows
    (C(tcp://), C(serial:), C(usb:), C(sim)); autocutctl checks the rest of
    it when it runs.
  - A printer without a name is the host named after its address, each run of
    characters other than letters, digits, C(.), C(-) and C(_) made one C(_)
    (C(tcp://192.0.2.12:9100) is the host C(tcp_192.0.2.12_9100)). Two
    printers that come to one host name fail the source.
  - "Each printer joins the groups that its comment names with a
    C(groups=NAME,NAME) word (C(kitchen tcp://192.0.2.10 # by the fryer
    groups=front,hot)), and those of I(groups) and I(keyed_groups)."
  - "Host variables: C(autocut_port), the address; C(autocut_printer_name),
    the name, when the line gives one; C(autocut_comment), the comment, when
    there is one; and C(ansible_connection), I(connection), unless that is
    empty. The modules take the address as C(port: \"{{ autocut_port }}\")."
extends_documentation_fragment:
  - constructed
options:
  plugin:
    description: The name of this plugin, so that the C(auto) inventory plugin hands the source to it.
    required: true
    choices: [autocut.printer.ports]
    type: str
  ports_file:
    description: The ports file, on the controller; a relative path is taken from the source's folder.
    required: true
    type: path
  connection:
    description:
      - The C(ansible_connection) of every printer's host; C(local) runs the
        modules on the controller, which then reaches each printer. An empty
        string sets none, so that the inventory's other sources or group
        variables decide.
    type: str
    default: local
  group:
    description: A group that every printer joins; none when empty.
    type: str
    default: printers
'''

EXAMPLES = r'''
# ports.yml, beside printers.txt:
#   kitchen  tcp://192.0.2.10   # by the fryer groups=hot
#   bar      serial:/dev/ttyUSB0?baud=9600
#   tcp://192.0.2.12
# ansible-inventory -i ports.yml --list
plugin: autocut.printer.ports
ports_file: printers.txt
keyed_groups:
  - key: autocut_port.split(':')[0]
    prefix: scheme
groups:
  network: autocut_port.startswith('tcp://')
'''

import os
import re

from ansible.errors import AnsibleParserError
from ansible.module_utils.common.text.converters import to_native, to_text
from ansible.plugins.inventory import BaseInventoryPlugin, Constructable

# The address forms of autocutctl, by the scheme before the first ':' or '?'.
SCHEMES = ('tcp', 'serial', 'usb', 'sim')
BYTE_ORDER_MARK = u'\ufeff'
CONTROL = re.compile(u'[\x00-\x1f\x7f\x80-\x9f]')
# The white space that separates words: that of the C locale, not Unicode's.
SPACE = re.compile('[ \t\n\v\f\r]+')
GROUPS_TAG = re.compile('(?:^|[ \t\v\f\r])groups=([^ \t\v\f\r]+)')


def scheme_error(address):
    """Why `address` is no address of a known form; None when it is one."""
    scheme = re.split(r'[:?]', address, 1)[0]
    if scheme not in SCHEMES:
        return 'bad port address "%s": expected tcp://HOST[:PORT], serial:DEVICE[?OPTIONS], usb:PATH or sim' % address
    if scheme == 'tcp' and not address.startswith('tcp://'):
        return 'bad port address "%s": expected tcp://HOST[:PORT]' % address
    return None


def looks_like_address(word):
    return scheme_error(word) is None and (word in ('sim',) or re.match(r'^(tcp://|serial:|usb:|sim[:?])', word))


def host_name(address):
    return re.sub(r'[^A-Za-z0-9._-]+', '_', address).strip('_')


def parse_ports_file(text, source):
    """The printers of a ports file's text, as dictionaries of name (None
    when not given), address, comment, groups and line number; raises
    ValueError naming the source and line for a bad line."""
    printers = []
    if text.startswith(BYTE_ORDER_MARK):
        text = text[1:]
    # One line per newline: a lone carriage return is a space, as for autocutctl.
    for number, line in enumerate(text.split('\n'), 1):
        where = '%s:%d' % (source, number)
        body, hash_sign, comment = line.partition('#')
        del hash_sign
        words = [word for word in SPACE.split(body) if word]
        if not words:
            continue
        if len(words) > 2:
            raise ValueError('%s: expected [NAME] ADDRESS, not %d words (a name has no spaces)' % (where, len(words)))
        address = words[-1]
        name = words[0] if len(words) == 2 else None
        for what, word in (('name', name), ('address', address)):
            control = CONTROL.search(word or '')
            if control:
                code = ord(control.group())
                raise ValueError('%s: the %s holds a control character (%s)' % (
                    where, what, ('0x%02x' if code < 0x80 else 'U+%04x') % code))
        if name is not None and looks_like_address(name):
            raise ValueError('%s: two addresses on one line: one printer a line, [NAME] ADDRESS' % where)
        problem = scheme_error(address)
        if problem:
            raise ValueError('%s: %s' % (where, problem))
        for earlier in printers:
            if name is not None and earlier['name'] == name:
                raise ValueError('%s: the name %s is given already, on line %d' % (where, name, earlier['line']))
        tag = GROUPS_TAG.search(comment)
        groups = [group for group in tag.group(1).split(',') if group] if tag else []
        printers.append(dict(name=name, address=address, comment=comment.strip(), groups=groups, line=number))
    return printers


class InventoryModule(BaseInventoryPlugin, Constructable):

    NAME = 'autocut.printer.ports'

    def verify_file(self, path):
        return super(InventoryModule, self).verify_file(path) and path.endswith(('.yml', '.yaml'))

    def parse(self, inventory, loader, path, cache=True):
        super(InventoryModule, self).parse(inventory, loader, path, cache)
        self._read_config_data(path)
        ports_file = self.get_option('ports_file')
        if not os.path.isabs(ports_file):
            ports_file = os.path.join(os.path.dirname(path), ports_file)
        try:
            with open(ports_file, 'rb') as source:
                text = to_text(source.read(), errors='surrogate_or_strict')
        except (IOError, OSError, UnicodeError) as error:
            raise AnsibleParserError('ports file %s: %s' % (ports_file, to_native(error)))
        try:
            printers = parse_ports_file(text, ports_file)
        except ValueError as error:
            raise AnsibleParserError(to_native(error))

        hosts = {}
        for printer in printers:
            host = printer['name'] or host_name(printer['address'])
            if host in hosts:
                raise AnsibleParserError('%s:%d: the host %s is the printer of line %d already' % (
                    ports_file, printer['line'], host, hosts[host]))
            hosts[host] = printer['line']
        strict = self.get_option('strict')
        everyone = self.get_option('group')
        if everyone:
            self.inventory.add_group(everyone)
        for printer in printers:
            host = printer['name'] or host_name(printer['address'])
            self.inventory.add_host(host, group=everyone or None)
            variables = dict(autocut_port=printer['address'])
            if printer['name']:
                variables['autocut_printer_name'] = printer['name']
            if printer['comment']:
                variables['autocut_comment'] = printer['comment']
            if self.get_option('connection'):
                variables['ansible_connection'] = self.get_option('connection')
            for key, value in variables.items():
                self.inventory.set_variable(host, key, value)
            for group in printer['groups']:
                self.inventory.add_child(self.inventory.add_group(group), host)
            every = self.inventory.get_host(host).get_vars()
            self._set_composite_vars(self.get_option('compose'), every, host, strict=strict)
            self._add_host_to_composed_groups(self.get_option('groups'), every, host, strict=strict)
            self._add_host_to_keyed_groups(self.get_option('keyed_groups'), every, host, strict=strict)
