# The window systems' backends: each folder in TPLOT_BACKENDS has a backend.cmake that says
# whether it builds here (platform, option, packages), makes its library and declares itself
# with tplot_backend. From those declarations come the libraries tplot links and the table
# app/main.cpp chooses from (backends.h in the build's generated headers).

# Declares the backend `NAME` (TPLOT_BACKEND's word for it) to the program:
#   SYSTEM     the system's name as the user reads it ("X11")
#   LIBRARY    its library, which declares FACTORY in HEADER
#   DISPLAY_VARIABLE the environment variable that names its display; none where the system is the
#              platform's own (Windows, the page), which is then chosen outright
#   PREFERENCE where more than one display is named, the lower is tried first and the next
#              taken should it be out of reach
#   PROGRAM    a function to call with the program's target, for what the backend adds to it
function(tplot_backend name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SYSTEM;LIBRARY;HEADER;FACTORY;DISPLAY_VARIABLE;PREFERENCE;PROGRAM" "")
    foreach(key SYSTEM LIBRARY HEADER FACTORY)
        if(NOT arg_${key})
            message(FATAL_ERROR "tplot_backend(${name}): no ${key}")
        endif()
    endforeach()
    if(NOT arg_PREFERENCE)
        set(arg_PREFERENCE 0)
    endif()
    if(arg_DISPLAY_VARIABLE)
        set(variable "\"${arg_DISPLAY_VARIABLE}\"")
    else()
        set(variable nullptr)
    endif()
    set_property(GLOBAL APPEND PROPERTY TPLOT_BACKEND_LIBRARIES ${arg_LIBRARY})
    set_property(GLOBAL APPEND PROPERTY TPLOT_BACKEND_HEADERS "#include \"${arg_HEADER}\"")
    set_property(GLOBAL APPEND PROPERTY TPLOT_BACKEND_ENTRIES
                 "    {\"${name}\", \"${arg_SYSTEM}\", ${variable}, ${arg_PREFERENCE}, ${arg_FACTORY}},")
    if(arg_PROGRAM)
        set_property(GLOBAL APPEND PROPERTY TPLOT_BACKEND_PROGRAM_STEPS ${arg_PROGRAM})
    endif()
endfunction()

# Declares the build option of a backend of the POSIX desktop, on by default, for the message
# that names them all where none is on. Off on Windows and in the browser, where the platform's
# own system is the one.
macro(tplot_backend_option variable help)
    if(WIN32 OR EMSCRIPTEN)
        set(${variable} OFF)
    else()
        option(${variable} "${help}" ON)
        set_property(GLOBAL APPEND PROPERTY TPLOT_BACKEND_OPTIONS ${variable})
    endif()
endmacro()

# Builds every listed backend that builds here; fails where none does.
macro(tplot_add_backends)
    foreach(backend ${TPLOT_BACKENDS})
        include(${PROJECT_SOURCE_DIR}/ui/${backend}/backend.cmake)
    endforeach()
    get_property(TPLOT_BACKEND_LIBRARIES GLOBAL PROPERTY TPLOT_BACKEND_LIBRARIES)
    if(NOT TPLOT_BACKEND_LIBRARIES)
        get_property(options GLOBAL PROPERTY TPLOT_BACKEND_OPTIONS)
        list(JOIN options " or " options)
        message(FATAL_ERROR "tplot needs a window system: ${options}")
    endif()
    get_property(headers GLOBAL PROPERTY TPLOT_BACKEND_HEADERS)
    get_property(entries GLOBAL PROPERTY TPLOT_BACKEND_ENTRIES)
    list(JOIN headers "\n" headers)
    list(JOIN entries "\n" entries)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/backends.h CONTENT
"// The window systems this build has, as their folders declare them (cmake/backends.cmake).
#pragma once

#include \"app/window_system.h\"
${headers}

namespace app {

inline constexpr WindowSystem built_window_systems[] = {
${entries}
};

}  // namespace app
")
endmacro()

# What the backends add to the program's target `target`.
function(tplot_backends_program target)
    target_link_libraries(${target} PRIVATE ${TPLOT_BACKEND_LIBRARIES})
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
    get_property(steps GLOBAL PROPERTY TPLOT_BACKEND_PROGRAM_STEPS)
    foreach(step ${steps})
        cmake_language(CALL ${step} ${target})
    endforeach()
endfunction()
