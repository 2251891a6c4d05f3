# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    # The options of every module of the collection: which printer, which
    # tool, how long to wait (module_utils/autocutctl.py COMMON_ARGUMENT_SPEC).
    DOCUMENTATION = r'''
options:
  port:
    description:
      - The address of the printer, in any form autocutctl accepts, for
        example C(tcp://192.0.2.10:9100), C(serial:/dev/ttyUSB0?baud=115200)
        or C(usb:/dev/usb/lp0).
    type: str
    required: true
  timeout:
    description:
      - Milliseconds to wait for each reply of the printer, from 1 to 600000.
        autocutctl's own default (3000) when not given.
    type: int
  autocutctl:
    description:
      - The autocutctl program, as a name looked up on the managed host's C(PATH)
        or a path to it.
    type: path
    default: autocutctl
requirements:
  - autocutctl on the managed host
'''
