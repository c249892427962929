# The tests cross-built for Windows and run under Wine (the toolchain's emulator): the unit
# and headless tiers with the same assertions as on Linux, and our canvas against GDI.
# GoogleTest is built from Debian's sources (tests/CMakeLists.txt).
# The win32-threads compilers have no std::mutex, which only GoogleTest's own Notification
# uses (its locks are the system's): that one comes from us.
target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
target_compile_options(gtest PUBLIC -include ${CMAKE_CURRENT_SOURCE_DIR}/windows/gtest_notification.h)

function(tplot_windows_test name label)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE gtest_main)
    tplot_target_options(${name})
    add_test(NAME windows.${name} COMMAND ${name})
    set_tests_properties(windows.${name} PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()

tplot_windows_test(unit_tests unit ${unit_test_sources})
target_link_libraries(unit_tests PRIVATE tplot_unit1 tplot_cli)
# /proc/meminfo's parser is standard C++: its test runs on this build too.
target_sources(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/ui/unix/meminfo.cpp)

tplot_windows_test(headless_tests headless ${headless_test_sources})
target_link_libraries(headless_tests PRIVATE tplot_unit1 tplot_null)

tplot_windows_test(gdi_tests gdi windows/gdi_test.cpp)
target_link_libraries(gdi_tests PRIVATE tplot_unit1 tplot_null gdi32)

# Each .exe imports only the system's own DLLs: linked statically, it needs nothing else.
find_program(TPLOT_OBJDUMP NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-objdump REQUIRED)
add_test(NAME windows.imports COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/imports.sh ${TPLOT_OBJDUMP}
                                      $<TARGET_FILE:tplot> $<TARGET_FILE:unit_tests>)
# A console program: Windows gives it a console, as it gave the original one.
add_test(NAME windows.console_subsystem
         COMMAND sh -c "'${TPLOT_OBJDUMP}' -p '$<TARGET_FILE:tplot>' | grep -q 'Subsystem.*(Windows CUI)'")
# /? and --help answer with the options and README.txt, and start no window.
add_test(NAME windows.help COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/help.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
                                   $<TARGET_FILE:tplot>)
set_tests_properties(windows.imports windows.console_subsystem PROPERTIES LABELS install TIMEOUT 60)
set_tests_properties(windows.help PROPERTIES LABELS e2e TIMEOUT 150)

tplot_windows_test(resources_tests install windows/resources_test.cpp)
target_link_libraries(resources_tests PRIVATE tplot_icon version)
target_compile_definitions(resources_tests PRIVATE TPLOT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
                                                   TPLOT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
                                                   TPLOT_VERSION_PATCH=${PROJECT_VERSION_PATCH}
                                                   TPLOT_VERSION_W=L"${PROJECT_VERSION}"
                                                   TPLOT_LEGAL_COPYRIGHT_W=L"${TPLOT_LEGAL_COPYRIGHT}")
add_dependencies(resources_tests tplot)

# The backend on its own; needs a display, which run.sh gives the whole Windows test run.
tplot_windows_test(win32_backend_tests e2e windows/backend_test.cpp)
target_link_libraries(win32_backend_tests PRIVATE tplot_win32 user32 gdi32)

# The real application on the backend, told of a new DPI; needs a display, as the backend's do.
tplot_windows_test(win32_dpi_tests e2e windows/dpi_test.cpp)
target_link_libraries(win32_dpi_tests PRIVATE tplot_unit1 tplot_null tplot_win32 user32 gdi32)
