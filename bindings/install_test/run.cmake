# Installs the build into a staging prefix and uses both bindings from there,
# with nothing pointing at the build tree: each must find the installed
# library by itself.
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})

macro(run)
  execute_process(COMMAND ${ARGV} COMMAND_ERROR_IS_FATAL ANY)
endmacro()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
unset(ENV{AUTOCUT_LIBRARY})
unset(ENV{AUTOCUT_CONFIG_LIBRARY})
unset(ENV{LD_LIBRARY_PATH})
# The bindings name both libraries by their installed paths. What
# libautocut-config needs in turn, libautocut-ports by its soname, the
# dynamic loader seeks in the system's libdirs, which a staging prefix is not
# one of: it is loaded beforehand, so that no search path is set by which
# the two libraries could be found without the bindings' own paths.
set(ENV{LD_PRELOAD} ${prefix}/${LIBDIR}/libautocut-ports.so.1)

set(ENV{PYTHONPATH} ${prefix}/${SITEDIR})
set(ENV{PYTHONDONTWRITEBYTECODE} 1)
run(${PYTHON} ${CHECKS}/check.py ${prefix})

run(${MCS} -nologo -warnaserror+ -out:${WORK}/Check.exe -r:${prefix}/${CLIDIR}/Autocut.dll ${CHECKS}/Check.cs)
# Newtonsoft.Json is not installed with Autocut.dll: mono finds the system's.
set(ENV{MONO_PATH} ${prefix}/${CLIDIR}:${NEWTONSOFT_DIR})
run(mono ${WORK}/Check.exe)
message(STATUS "both bindings work from ${prefix}")
