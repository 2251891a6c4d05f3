"""What pyproject.toml cannot say: the wheel carries the native library, so
it is a platform wheel (for any Python 3: the binding is ctypes), and the
package's _installed.py names the library beside it, which the loader then
takes before the system's."""
import glob
import os

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLED = '''\
# Written when the wheel was built: the library the wheel carries, beside this file.
import os

LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "{library}")
'''


class BuildWithLibrary(build_py):
    def run(self):
        libraries = sorted(os.path.basename(path) for path in glob.glob(os.path.join(HERE, "autocut", "libautocut.so.*")))
        if not libraries:
            raise SystemExit("the wheel carries libautocut.so.N in the package: build it with scripts/package.sh wheel")
        super().run()
        with open(os.path.join(self.build_lib, "autocut", "_installed.py"), "w", encoding="utf-8") as written:
            written.write(INSTALLED.format(library=libraries[0]))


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
