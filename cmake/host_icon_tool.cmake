# A tool that draws the program's icon with its own icon code, built with the build machine's
# compiler for the builds whose programs cannot run during the build (Windows, the page). Its
# PNGs are written by stb (libstb-dev).
#   tplot_host_icon_tool(TOOL MAIN_SOURCE)   makes the custom command that builds TOOL
find_program(TPLOT_HOST_CXX NAMES c++ g++ REQUIRED)
function(tplot_host_icon_tool tool main)
    # The icon code and our canvas under it, as the targets name their sources (relative to the top).
    get_target_property(sources tplot_gfx SOURCES)
    list(APPEND sources app/icon.cpp)
    list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
    file(GLOB headers ${PROJECT_SOURCE_DIR}/app/icon.h ${PROJECT_SOURCE_DIR}/ui/gfx/*.h)
    get_filename_component(name ${tool} NAME)
    add_custom_command(OUTPUT ${tool}
                       COMMAND ${TPLOT_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}
                               -isystem /usr/include/stb ${sources} ${main} -lstb -o ${tool}
                       DEPENDS ${sources} ${headers} ${main}
                       COMMENT "Building ${name} for the build machine" VERBATIM)
endfunction()
