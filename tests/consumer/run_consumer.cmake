# Builds small C hosts, and C++ hosts of the ports, against installed trees:
#  - the library alone, configured as a distribution packages it (prefix /usr,
#    a multiarch libdir, no tools or tests, none of their packages reachable),
#    installed into a DESTDIR, then found through pkg-config with a sysroot and
#    through find_package;
#  - this build installed into a staging prefix, found through find_package,
#    with its autocutctl finding the installed library on its own.
# Each host checks that the package's version is the header's.
file(REMOVE_RECURSE ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

# The host through find_package(autocut), with its package's version.
function(consumer_through_cmake name prefix with_ports)
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER}
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DWITH_PORTS=${with_ports})
  run(${CMAKE_COMMAND} --build ${WORK}/${name})
  set(hosts consumer)
  if(with_ports)
    list(APPEND hosts consumer-ports consumer-ports_static)
  endif()
  foreach(host IN LISTS hosts)
    run(${WORK}/${name}/${host})
  endforeach()
endfunction()

# The library alone. A multiarch libdir where the build machine has one.
if(MULTIARCH)
  set(libdir lib/${MULTIARCH})
else()
  set(libdir lib64)
endif()
set(destdir ${WORK}/destdir)
set(no_packages "")
foreach(package GTest nlohmann_json CLI11 benchmark Threads PkgConfig)
  list(APPEND no_packages -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
run(${CMAKE_COMMAND} -S ${PROJECT} -B ${WORK}/library -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release -DAUTOCUT_BUILD_TOOLS=OFF
    -DAUTOCUT_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=${libdir} ${no_packages})
run(${CMAKE_COMMAND} --build ${WORK}/library)
run(${CMAKE_COMMAND} -E env DESTDIR=${destdir} ${CMAKE_COMMAND} --install ${WORK}/library)
foreach(file ${libdir}/pkgconfig/autocut.pc ${libdir}/cmake/autocut/autocutConfig.cmake include/autocut/autocut.h
             ${libdir}/pkgconfig/autocut-ports.pc include/autocut/ports.h ${libdir}/libautocut-support.a
             ${libdir}/cmake/autocut/autocut-support-targets.cmake)
  if(NOT EXISTS ${destdir}/usr/${file})
    message(FATAL_ERROR "the library-only install lacks /usr/${file}")
  endif()
endforeach()

# pkg-config, as a distribution's build of a host sees the staged tree.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${destdir})
set(ENV{PKG_CONFIG_PATH} ${destdir}/usr/${libdir}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${destdir}/usr/${libdir}/pkgconfig)  # the staged tree only
# Keep /usr/include and the libdir in the flags: the sysroot makes them the staged ones.
set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1)
set(ENV{PKG_CONFIG_ALLOW_SYSTEM_LIBS} 1)
execute_process(COMMAND pkg-config --cflags --libs autocut OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND pkg-config --modversion autocut OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know autocut")
endif()
set(expected "-I${destdir}/usr/include -L${destdir}/usr/${libdir} -lautocut")
if(NOT flags STREQUAL expected)
  message(FATAL_ERROR "pkg-config gives\n  ${flags}\nnot\n  ${expected}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${C_COMPILER} -Wall -Werror "-DPACKAGE_VERSION=\"${version}\"" -o ${WORK}/consumer-pc ${SOURCE}/main.c ${flags})
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${destdir}/usr/${libdir} ${WORK}/consumer-pc)
# The ports host through autocut-ports.pc, with the shared ports.
execute_process(COMMAND pkg-config --cflags --libs autocut-ports autocut OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(expected "-I${destdir}/usr/include -L${destdir}/usr/${libdir} -lautocut-ports -lautocut")
if(NOT rc EQUAL 0 OR NOT flags STREQUAL expected)
  message(FATAL_ERROR "pkg-config gives for autocut-ports\n  ${flags}\nnot\n  ${expected}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX_COMPILER} -std=c++17 -Wall -Werror -o ${WORK}/ports-host-pc ${SOURCE}/ports_host.cpp ${flags})
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${destdir}/usr/${libdir} ${WORK}/ports-host-pc)
consumer_through_cmake(library-cmake ${destdir}/usr ON)

# This build, tools and all.
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
consumer_through_cmake(build-cmake ${prefix} ${PORTS})
if(EXISTS ${prefix}/${INSTALL_LIBDIR}/pkgconfig/autocut-sim.pc)
  # The ports host with the virtual printer through autocut-sim.pc (which
  # brings autocut-ports), the tree moved from its configured prefix. The
  # virtual printer is a static library: --static brings the libraries under
  # it (config, support), after it and after the ports.
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
  set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/${INSTALL_LIBDIR}/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${INSTALL_LIBDIR}/pkgconfig)
  execute_process(COMMAND pkg-config --define-variable=prefix=${prefix} --static --cflags --libs autocut-sim autocut
                  OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT flags MATCHES "-lautocut-sim -lautocut-config-model -lautocut-support -lautocut-ports .*-lautocut$")
    message(FATAL_ERROR "pkg-config gives for autocut-sim: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX_COMPILER} -std=c++17 -Wall -Werror -DWITH_SIM -o ${WORK}/sim-host-pc ${SOURCE}/ports_host.cpp ${flags})
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${INSTALL_LIBDIR} ${WORK}/sim-host-pc)
endif()
file(GLOB installed_ctl ${prefix}/bin/autocutctl)
if(installed_ctl)
  # No AUTOCUT_LIBRARY and no library beside the program: the installed
  # libdir, as configured, is where it must look.
  run(${CMAKE_COMMAND} -E env --unset=AUTOCUT_LIBRARY --unset=LD_LIBRARY_PATH ${installed_ctl} --port sim show)
  # The tools' manual pages and bash completions, where man and bash look for them.
  foreach(file share/man/man1/autocutctl.1 share/man/man1/autocut-sim.1
               share/bash-completion/completions/autocutctl share/bash-completion/completions/autocut-sim)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "the install lacks ${file}")
    endif()
  endforeach()
endif()
message(STATUS "consumers built through pkg-config (/usr/${libdir} in a DESTDIR) and find_package")
