# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    # The options of every module of the collection: which printers, which
    # tool, how long to wait (module_utils/autocutctl.py COMMON_ARGUMENT_SPEC).
    DOCUMENTATION = r'''
options:
  port:
    description:
      - The address of one printer, in any form autocutctl accepts, for
        example C(tcp://192.0.2.10:9100), C(serial:/dev/ttyUSB0?baud=115200)
        or C(usb:/dev/usb/lp0).
      - Exactly one of I(port), I(printers) and I(ports_file) is required.
      - "The module does not read the host variable C(autocut_port) that the
        autocut.printer.ports inventory sets by itself; give it as
        C(port: \"{{ autocut_port }}\")."
    type: str
  printers:
    description:
      - Several printers of the managed host, worked on in one run of
        autocutctl, at the same time; each an address, or a dictionary with
        C(port), the address, and an optional C(name).
      - A name or an address holds no space, no C(#) and no control
        character. The results are in I(printers), by name, or by address
        for a printer without one.
    type: list
    version_added: 2.0.0
    elements: raw
  ports_file:
    description:
      - The path of a ports file on the managed host (autocutctl's
        C(--ports-file)), a printer a line, C([NAME] ADDRESS), C(#) starting
        a comment; its printers are worked on as those of I(printers).
    type: path
    version_added: 2.0.0
  timeout:
    description:
      - How long to wait for each reply of the printer, in seconds (C(3),
        C(1.5)), or as a string with its unit (C(500ms), C(3s), C(1.5s)),
        from 1ms to 600s, in whole milliseconds. autocutctl's own default
        (3s) when not given.
      - Before version 2.0.0 of the collection a bare number was taken as
        milliseconds.
    type: raw
  autocutctl:
    description:
      - The autocutctl program, as a name looked up on the managed host's C(PATH)
        or a path to it.
    type: path
    default: autocutctl
requirements:
  - autocutctl on the managed host
'''
