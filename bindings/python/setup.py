"""What pyproject.toml cannot say: the wheel carries the native libraries, so
it is a platform wheel (for any Python 3: the binding is ctypes), and the
package's _installed.py names the libraries beside it, which the loader then
takes before the system's."""
import glob
import os

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLED = '''\
# Written when the wheel was built: the libraries the wheel carries, beside this file.
import os

LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "{library}")
CONFIG_LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "{config_library}")
'''
# The configuration library needs the ports library too, by soname; it finds
# both beside it (RUNPATH $ORIGIN).
LIBRARIES = {"library": "libautocut.so.*", "config_library": "libautocut-config.so.*", "ports": "libautocut-ports.so.*"}


class BuildWithLibrary(build_py):
    def run(self):
        found = {}
        for name, pattern in LIBRARIES.items():
            paths = sorted(glob.glob(os.path.join(HERE, "autocut", pattern)))
            if len(paths) != 1:
                raise SystemExit(f"the wheel carries one {pattern} in the package, not {len(paths)}: "
                                 "build it with scripts/package.sh wheel")
            found[name] = os.path.basename(paths[0])
        super().run()
        with open(os.path.join(self.build_lib, "autocut", "_installed.py"), "w", encoding="utf-8") as written:
            written.write(INSTALLED.format(library=found["library"], config_library=found["config_library"]))


class WithNativeLibrary(Distribution):
    def has_ext_modules(self):
        return True


class PlatformWheel(bdist_wheel):
    def get_tag(self):
        return "py3", "none", super().get_tag()[2]


version = os.environ.get("AUTOCUT_VERSION")
if not version:
    raise SystemExit("AUTOCUT_VERSION is not set: build the wheel with scripts/package.sh wheel")
setup(version=version, distclass=WithNativeLibrary, cmdclass={"build_py": BuildWithLibrary, "bdist_wheel": PlatformWheel})
