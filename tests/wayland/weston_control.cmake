# weston and the tests' module for it (weston_control), for the Wayland end-to-end tests and
# the benchmarks; defines no target where weston or its development files are missing.
if(TARGET weston_control)
    return()
endif()
# libweston's name carries its major version, which differs between releases (10 on Debian 12,
# 14 on Debian 13): the newest pkg-config knows. Before 12 its desktop half was a library of its own.
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --list-package-names OUTPUT_VARIABLE pkg_names ERROR_QUIET)
string(REGEX MATCHALL "libweston-[0-9]+\n" westons "${pkg_names}")
set(WESTON_MAJOR 0)
foreach(w IN LISTS westons)
    string(REGEX REPLACE "libweston-([0-9]+)\n" "\\1" major "${w}")
    if(major GREATER WESTON_MAJOR)
        set(WESTON_MAJOR ${major})
    endif()
endforeach()
set(weston_modules libweston-${WESTON_MAJOR} wayland-server)
if(WESTON_MAJOR LESS 12)
    list(APPEND weston_modules libweston-desktop-${WESTON_MAJOR})
endif()
pkg_check_modules(WESTON IMPORTED_TARGET ${weston_modules})
find_program(WESTON_EXE weston)
find_program(WESTON_DEBUG weston-debug)
if(NOT WESTON_FOUND OR NOT WESTON_EXE OR NOT WESTON_DEBUG)
    return()
endif()

# The server side of the decoration protocol, and the protocols' shared code, which
# tplot_wayland_protocols generates.
set(here ${CMAKE_CURRENT_LIST_DIR})
tplot_wayland_scan(server-header unstable/xdg-decoration/xdg-decoration-unstable-v1.xml decoration_header)
add_library(weston_control MODULE ${here}/weston_control.cpp ${decoration_header}
                                  ${TPLOT_WAYLAND_GENERATED}/xdg-decoration-unstable-v1-protocol.c
                                  ${TPLOT_WAYLAND_GENERATED}/xdg-shell-protocol.c)
set_source_files_properties(${TPLOT_WAYLAND_GENERATED}/xdg-decoration-unstable-v1-protocol.c
                            ${TPLOT_WAYLAND_GENERATED}/xdg-shell-protocol.c PROPERTIES GENERATED ON)
add_dependencies(weston_control tplot_wayland_protocols)
add_custom_target(weston_control_header DEPENDS ${decoration_header})
add_dependencies(tplot_wayland_headers weston_control_header)
target_include_directories(weston_control SYSTEM PRIVATE ${TPLOT_WAYLAND_GENERATED})
target_link_libraries(weston_control PRIVATE PkgConfig::WESTON)
set_target_properties(weston_control PROPERTIES PREFIX "")
# Warnings, but never the sanitizers: weston, which loads it, is not built with them.
target_compile_options(weston_control PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${TPLOT_WERROR}>:-Werror>)
# What the harness needs to start weston with the module.
set(TPLOT_WESTON_DEFINITIONS WESTON="${WESTON_EXE}" WESTON_DEBUG="${WESTON_DEBUG}"
                             WESTON_CONTROL="$<TARGET_FILE:weston_control>" CACHE INTERNAL "")
