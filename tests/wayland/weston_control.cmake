# weston and the tests' module for it (weston_control), for the Wayland end-to-end tests and
# the benchmarks; defines no target where weston or its development files are missing.
if(TARGET weston_control)
    return()
endif()
pkg_check_modules(WESTON IMPORTED_TARGET libweston-10 libweston-desktop-10 wayland-server)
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
